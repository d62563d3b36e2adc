#pragma once
// On the death state of the small dragon model: settles its fifth part back to its place late in
// the fall and leaves it resting below the body.
#include "engine/anim/StateMachineBehaviour.h"

namespace dragon {

class Deathbehavior : public engine::StateMachineBehaviour {
public:
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) override;
};

}  // namespace dragon
