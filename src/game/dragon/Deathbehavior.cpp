/*
 * Eases one child of the animator's object toward its local origin once the state's normalized
 * time passes 0.4, then sets it to a fixed offset on exit.
 */
#include "game/dragon/Deathbehavior.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace dragon {
namespace {

constexpr int kSettlingPart = 4;
constexpr float kLateInDeath = 0.4f;

}  // namespace

void Deathbehavior::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    if (state.normalizedTime <= kLateInDeath) return;
    engine::Transform* part = animator.transform().child(kSettlingPart);
    if (!part) return;
    // At 60 frames a second the factor is 5 / 60, about 0.083, so each frame closes roughly a
    // twelfth of the remaining gap.
    part->setLocalPosition(
        engine::math::lerp(part->localPosition(), engine::Vector3(0), 5 * engine::Time::deltaTime()));
}

void Deathbehavior::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    if (state.normalizedTime <= kLateInDeath) return;
    if (engine::Transform* part = animator.transform().child(kSettlingPart))
        part->setLocalPosition(engine::Vector3(0, -0.095f, 0));
}

ENGINE_REGISTER_STATE_HOOK(Deathbehavior, "Deathbehavior") {}

}  // namespace dragon
