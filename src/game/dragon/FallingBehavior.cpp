/*
 * Drives a blend value downward as a fall runs out. Entering the state resets the greatest height
 * kept on the DragonController and turns off root motion and drag, which this hook does not
 * restore. Each update casts straight down and eases the blend toward the share of that height
 * still left.
 */
#include "game/dragon/FallingBehavior.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/dragon/DragonController.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {

void FallingBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.setFloat(HashIDsDragons::DragoFloat, 1);
    if (auto* d = animator.getComponent<DragonController>()) d->maxHeight = 0;
    animator.applyRootMotion = false;
    if (auto* body = animator.getComponent<engine::Rigidbody>()) body->setDrag(0);
}

void FallingBehavior::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    DragonController* d = animator.getComponent<DragonController>();
    engine::RaycastHit hit;
    if (!d || !engine::Physics::raycast(animator.transform().position(), -engine::vec3::up, hit, 100)) return;
    d->maxHeight = std::max(d->maxHeight, hit.distance);
    if (d->maxHeight <= 0) return;  // standing on what the ray hit: nothing left to blend by
    const float current = animator.getFloat(HashIDsDragons::DragoFloat);
    // With a greatest height of 10, a distance of 5 aims at 0.5 - 0.33 = 0.17; the target runs
    // from 0.67 down to -0.33 at the ground.
    animator.setFloat(
        HashIDsDragons::DragoFloat,
        engine::math::lerp(current, hit.distance / d->maxHeight - 0.33f, 5 * engine::Time::deltaTime()));
}

ENGINE_REGISTER_STATE_HOOK(FallingBehavior, "FallingBehavior") {}

}  // namespace dragon
