#pragma once
// On a state machine: picks one of its variants ("DragoInt" from 1 to Range - 1) each time the
// machine is entered.
#include "engine/anim/StateMachineBehaviour.h"

namespace dragon {

class RandomBehavior : public engine::StateMachineBehaviour {
public:
    int Range = 0;

    void OnStateMachineEnter(engine::Animator& animator, int) override;
};

}  // namespace dragon
