#pragma once
// On jump states: remembers the take-off height and tells the animator ("DragoInt") whether the
// dragon is still level with where it jumped from; gravity comes back on when the state ends.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class DragonController;

class JumpBehavior : public engine::StateMachineBehaviour {
public:
    float MaxJumpPoint = 0;
    engine::Handle<DragonController> myDrago;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace dragon
