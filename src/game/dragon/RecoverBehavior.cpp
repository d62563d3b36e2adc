/*
 * Controls the body's drag through a recovery state: the updates raise it during the first nine
 * tenths and clear it afterwards, and exit clears it again in case the state is left early.
 */
#include "game/dragon/RecoverBehavior.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace dragon {

void RecoverBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    auto* body = animator.getComponent<engine::Rigidbody>();
    if (body && state.isName("Locomotion") && !animator.applyRootMotion) body->setDrag(0);
}

void RecoverBehavior::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    // Cleared on each update, even without a body, so the check in OnStateExit passes unless
    // something turns root motion back on.
    animator.applyRootMotion = false;
    auto* body = animator.getComponent<engine::Rigidbody>();
    if (!body) return;
    // At 0.02 s a frame the factor is 0.2, so drag goes from 0 to 0.6 and then to 1.08.
    if (state.normalizedTime < 0.9f)
        body->setDrag(engine::math::lerp(body->drag(), 3.0f, 10 * engine::Time::deltaTime()));
    else
        body->setDrag(0);
}

void RecoverBehavior::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    auto* body = animator.getComponent<engine::Rigidbody>();
    if (body && !animator.applyRootMotion) body->setDrag(0);
}

ENGINE_REGISTER_STATE_HOOK(RecoverBehavior, "RecoverBehavior") {}

}  // namespace dragon
