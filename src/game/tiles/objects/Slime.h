#pragma once
// The gun of an enemy: when the player stands straight ahead of it within attackTileRange cells
// and nothing blocks the line, it fires a pooled bullet from its barrel every attackTime seconds.
// A blocked shot is tried again the next frame.
#include "engine/data/Template.h"
#include "game/tiles/core/BrixAIController.h"

namespace Brix {

class Slime : public engine::Behaviour {
public:
    engine::Handle<BrixAIController> characterController;
    float attackTime = 1;
    int attackTileRange = 2;
    int bulletRange = 3;
    float bulletSpeed = 10;
    engine::Handle<engine::GameObject> barrel;
    engine::TemplateRef bullet;
    bool playerInRange = false;
    float attackRange = 0;
    float timeToFire = 1;
    bool characterJumping = false;
    float distanceToPlayer = engine::math::kMaxFloat;

    void Start() override;
    void Update() override;
    void Fire();
};

}  // namespace Brix
