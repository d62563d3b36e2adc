#pragma once
// On fall states: measures the height of the fall and blends the fall pose ("DragoFloat") by how
// much of it is left.
#include "engine/anim/StateMachineBehaviour.h"

namespace dragon {

class FallingBehavior : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace dragon
