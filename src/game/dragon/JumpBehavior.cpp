/*
 * Entry records the height and the controller, each update compares that height with the ground
 * below, and exit restores gravity. The updates rely on the values stored on entry.
 */
#include "game/dragon/JumpBehavior.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/dragon/DragonController.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {

void JumpBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    MaxJumpPoint = animator.transform().position().y;
    animator.setFloat(HashIDsDragons::DragoFloat, 1);
    animator.setInteger(HashIDsDragons::DragoInt, 1);
    myDrago = animator.getComponent<DragonController>();
    if (DragonController* d = myDrago.get()) d->maxHeight = 0;
}

void JumpBehavior::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    DragonController* d = myDrago.get();
    // The controller supplies the ground mask for the ray, so without it DragoInt keeps its last
    // value.
    if (!d) return;
    engine::RaycastHit hit;
    // Take-off at 5.00 over ground at 4.98 differs by 0.02 and gives 1; ground at 4.50 gives 0.
    // Higher ground makes the difference negative and also gives 1. If the ray finds nothing
    // within 10 units, DragoInt stays unchanged.
    if (engine::Physics::raycast(animator.transform().position(), -engine::vec3::up, hit, 10,
                                 d->GroundLayer.value))
        animator.setInteger(HashIDsDragons::DragoInt, MaxJumpPoint - hit.point.y <= 0.03f ? 1 : 0);
}

void JumpBehavior::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (auto* body = animator.getComponent<engine::Rigidbody>()) body->setUseGravity(true);
}

ENGINE_REGISTER_STATE_HOOK(JumpBehavior, "JumpBehavior") {
    t.field("MaxJumpPoint", &JumpBehavior::MaxJumpPoint);
}

}  // namespace dragon
