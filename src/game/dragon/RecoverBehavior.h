#pragma once
// On landing and recovery states: brakes the body with drag for most of the state, then lets go.
#include "engine/anim/StateMachineBehaviour.h"

namespace dragon {

class RecoverBehavior : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace dragon
