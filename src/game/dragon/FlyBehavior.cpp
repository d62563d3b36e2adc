/*
 * Drives the dragon while a flight state plays. Entry resets DragoFloat and stores the transform
 * that the updates move. Each update outside transitions and root motion adjusts the drag first,
 * so that part works even when there is no DragonController to scale the movement.
 */
#include "game/dragon/FlyBehavior.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "game/dragon/DragonController.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {

void FlyBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.setFloat(HashIDsDragons::DragoFloat, 0);
    transform_ = &animator.transform();
}

void FlyBehavior::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) {
    if (animator.isInTransition(layer) || animator.applyRootMotion) return;
    const float dt = engine::Time::deltaTime();
    if (auto* body = animator.getComponent<engine::Rigidbody>()) {
        // With restore at 10 and a frame of 0.02 s the factor is 0.2, so drag goes from 0 to 2 and
        // then to 3.6.
        float drag = engine::math::lerp(body->drag(), restore, 10 * dt);
        // The easing only approaches restore, so coming within 0.1 of it counts as arrival and
        // drops the drag to 0.
        if (drag > restore - 0.1f) drag = 0;
        body->setDrag(drag);
    }
    engine::Transform* t = transform_.get();
    const DragonController* drago = animator.getComponent<DragonController>();
    if (!t || !drago) return;
    // A gait or flight speed of zero means "not moving", not a division by zero.
    const float flySpeed = animator.getFloat(HashIDsDragons::FlySpeed);
    if (drago->groundSpeed == 0 || flySpeed == 0) return;
    const engine::Vector3 p = t->position();
    const engine::Vector3 step =
        animator.velocity() * animator.getFloat(HashIDsDragons::Vertical) / drago->groundSpeed / flySpeed;
    // Blending by dt turns the step into a per-second movement; the cap of 1 limits a very long
    // frame to one whole step.
    t->setPosition(engine::math::lerp(p, p + step, std::min(dt, 1.0f)));
}

ENGINE_REGISTER_STATE_HOOK(FlyBehavior, "FlyBehavior") { t.field("restore", &FlyBehavior::restore); }

}  // namespace dragon
