#pragma once
// On attack states: switches the fire ball's aiming on or off for the attack that starts.
#include "engine/anim/StateMachineBehaviour.h"

namespace dragon {

class AimBehavior : public engine::StateMachineBehaviour {
public:
    bool active = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace dragon
