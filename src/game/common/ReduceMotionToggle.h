#pragma once
// The settings panels' "reduce motion" switch: shows the saved choice on the Toggle of its object
// and saves what the player picks.
#include "engine/core/Behaviour.h"

namespace game {

class ReduceMotionToggle : public engine::Behaviour {
public:
    void Start() override;
    /// Wired to the toggle's onValueChanged.
    void SetReduceMotion(bool on);
};

}  // namespace game
