#pragma once
// A gold chest: the dragon bumps into it, it opens and pays 10 coins a second later, once.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class LegacyAnimation;
}

namespace dragon {

class GiveGoldControl : public engine::Behaviour {
public:
    static constexpr float kPayoutDelay = 1;

    engine::Handle<engine::LegacyAnimation> GoldAni;

    void OnCollisionEnter(const engine::Collision& col) override;
    /// The payout: 10 coins and the gift notice, then the chest goes.
    void AniEnd();

private:
    bool opened_ = false;  // the first qualifying bump latches the chest
};

}  // namespace dragon
