#pragma once
// The settings panels' "reduce motion" switch (a ui/menu/Switch): shows the saved choice with its
// "On" or "Off" child, and Toggle(), wired to the switch's button, flips and saves it.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class ReduceMotionToggle : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> On, Off;

    void Start() override;
    void Toggle();

private:
    void show();
};

}  // namespace game
