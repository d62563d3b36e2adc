#pragma once
// On flight states: eases the body's drag up to `restore` and lets it go, and carries the dragon
// along the animation's own velocity scaled by the gait and the flight speed.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace dragon {

class FlyBehavior : public engine::StateMachineBehaviour {
public:
    float restore = 10;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) override;

private:
    engine::Handle<engine::Transform> transform_;
};

}  // namespace dragon
