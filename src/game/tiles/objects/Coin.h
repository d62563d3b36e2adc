#pragma once
// On a direct child of a coin tile's model (the tile is the coin's grandparent), with a trigger
// collider. The player's touch collects it once: the hub is told and the model goes to the pool.
#include "engine/core/Behaviour.h"

namespace Brix {

class Coin : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Two contacts in one physics step would pay twice; a coin taken from the pool is new again.
    bool collected_ = false;
};

}  // namespace Brix
