#pragma once
// Counts the number in its object's Text up from zero when the object shows (the coins on a win
// panel): whatever set the text, the player sees it climb to its value. Text around the number
// stays as it is.
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class CountUpText : public engine::Behaviour {
public:
    float seconds = 0.8f;
    /// Waits this long after showing before it counts (the panel's own entrance).
    float delay = 0.2f;

    void OnEnable() override;
    void LateUpdate() override;
    /// The number the text is counting to (-1 before it read one).
    int target() const { return target_; }
    bool counting() const { return reading_ || elapsed_ < delay + seconds; }

private:
    void show(int value);

    bool reading_ = false;
    int target_ = -1;
    float elapsed_ = 0;
    std::string before_, after_, shown_;
};

}  // namespace game
