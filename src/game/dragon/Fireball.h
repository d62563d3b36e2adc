#pragma once
// A launched fire ball: the first thing it flies into is pushed away by an explosion, and the
// ball bursts into its explosion effect.
#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"

namespace dragon {

class Fireball : public engine::Behaviour {
public:
    static constexpr float kExplosionSeconds = 2;

    float Force = 10;
    float Radius = 10;
    engine::TemplateRef explotion;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool burst_ = false;  // a ball bursts once, even if it enters several colliders in one step
};

}  // namespace dragon
