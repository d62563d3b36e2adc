/*
 * Copies its own flag to the DragoFire on the animator's object when a state is entered; without a
 * DragoFire nothing happens.
 */
#include "game/dragon/AimBehavior.h"

#include "engine/anim/Animator.h"
#include "game/dragon/DragoFire.h"

namespace dragon {

void AimBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (auto* fire = animator.getComponent<DragoFire>()) fire->active = active;
}

ENGINE_REGISTER_STATE_HOOK(AimBehavior, "AimBehavior") { t.field("active", &AimBehavior::active); }

}  // namespace dragon
