#pragma once
// A pooled projectile: flies straight along its own forward for maxDistanceInTiles cells, hurts
// what it touches through its "DungeonWeapon" trigger, and goes back to the pool at the end of its
// range or at the first thing it touches. What it can touch is its layer's business (the collision
// matrix keeps floors, traps and coins out of its way); the shooter it leaves lets it through.
#include "engine/core/Behaviour.h"

namespace Brix {

class Bullet : public engine::Behaviour {
public:
    float moveSpeed = 4;
    float maxDistanceInTiles = 2;
    float currentMoveDistance = 0;

    void OnEnable() override { currentMoveDistance = 0; }
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void backToPool();
};

}  // namespace Brix
