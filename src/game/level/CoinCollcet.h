#pragma once
// The coin collector that moves with the player: a touched coin flies in, shrinks and counts once
// its flight ends.
#include "engine/core/Behaviour.h"

namespace dragon {

class CoinCollcet : public engine::Behaviour {
public:
    static constexpr float kShrinkSeconds = 0.18f;
    static constexpr float kFlightSeconds = 0.2f;
    static constexpr float kRemoveDelay = 0.2f;

    void OnTriggerEnter(engine::Collider& col) override;
    /// The end of a coin's flight: the coin counts and goes.
    void OnComplete(engine::GameObject* col);
};

}  // namespace dragon
