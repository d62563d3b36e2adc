#pragma once
// The quick scenes' pursuer: hidden at first, it shows itself 4 s into the level and from then on
// glues itself to its target every physics step, facing it.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class QuickMonster : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> monster;
    engine::Handle<engine::Transform> Target;
    float smoothing = 50;
    bool StartFollow = false;

    void Start() override;
    void FixedUpdate() override;
    void ShowMonster();
};

}  // namespace dragon
