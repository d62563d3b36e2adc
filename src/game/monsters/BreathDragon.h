#pragma once
// On the dragon monster's breath particles: every particle that touches the player hurts it.
#include "engine/core/Behaviour.h"

namespace dragon {

class BreathDragon : public engine::Behaviour {
public:
    static constexpr int kDamage = 2;

    void OnParticleCollision(engine::GameObject& other) override;
};

}  // namespace dragon
