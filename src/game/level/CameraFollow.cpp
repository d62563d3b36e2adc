/*
 * Eases the camera towards its target plus a fixed offset at each physics step. Start finds the
 * target and records the offset; FixedUpdate then takes the target's position, lets framedHeight
 * replace its height if the ground is to stay in view, and moves part of the way. The scripted
 * moves run apart from this, as clips on moveTOtarget.
 */
#include "game/level/CameraFollow.h"

#include <algorithm>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/state/GameData.h"

namespace dragon {

void CameraFollow::Start() {
    if (!target)
        if (auto* player = engine::GameObject::findWithTag("Player")) target = &player->transform();
    parent = &transform();
    if (auto* t = target.get()) {
        offset = transform().position() - t->position();
        groundHeight_ = t->position().y;
    }
}

float CameraFollow::framedHeight(const engine::Vector3& target) {
    // Standing: a short cast from the body's middle meets the ground just under the feet.
    constexpr float kCastLift = 0.5f, kStandingGap = 0.35f, kSearch = 60;
    engine::RaycastHit hit;
    const bool below =
        engine::Physics::raycast(target + engine::Vector3(0, kCastLift, 0), engine::Vector3(0, -1, 0), hit,
                                 kSearch, groundLayers.value, engine::QueryTriggers::Ignore);
    const bool deadly = below && hit.gameObject && hit.gameObject->compareTag("DeadGrid");
    // The cast starts 0.5 above the target, so that much is taken off: a hit at 0.7 means 0.2
    // above the ground, which counts as standing.
    if (below && !deadly && hit.distance - kCastLift < kStandingGap) groundHeight_ = target.y;
    // Kept: a cast from inside the lava no longer meets its surface.
    if (deadly) deadlyHeight_ = hit.point.y;
    // With the ground at 0 and an allowance of 3, a target at 2 gives 0, one at 5 gives 2 and one
    // at -4 gives -4. A negative allowance would put clamp's bounds in the wrong order.
    float height = std::clamp(groundHeight_, target.y - riseAllowance, target.y);
    // A fall is followed down to the deadly ground, not into it.
    if (deadlyHeight_) height = std::max(height, std::min(groundHeight_, *deadlyHeight_ + kCastLift));
    return height;
}

void CameraFollow::FixedUpdate() {
    auto* t = target.get();
    if (!canFollow || !t) return;
    if (holdWhenLevelEnds && GameData::GameEnd) return;
    engine::Vector3 aim = t->position();
    if (keepGroundInView) aim.y = framedHeight(aim);
    const engine::Vector3 own = transform().position();
    // At smoothing 5 and a step of 0.02 seconds the camera covers a tenth of the gap; the upper
    // limit of 1 prevents overshooting.
    const float f = std::clamp(smoothing * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform().setPosition(own + (aim + offset - own) * f);
}

void CameraFollow::playMove(int level, bool GameEnd, const char* normal, const char* seven) {
    if (level == 7 && GameEnd) return;
    if (auto* moves = moveTOtarget.get()) moves->play(level == 7 ? seven : normal);
}

void CameraFollow::CameraMove(int level, bool GameEnd) {
    playMove(level, GameEnd, "CameraMove", "CameraMoveSeven");
}

void CameraFollow::CameraMoveReset(int level, bool GameEnd) {
    playMove(level, GameEnd, "CameraMoveReset", "CameraSevenReset");
}

ENGINE_REGISTER(CameraFollow, "CameraFollow") {
    using C = CameraFollow;
    t.field("target", &C::target);
    t.field("smoothing", &C::smoothing);
    t.field("moveTOtarget", &C::moveTOtarget);
    // Start overwrites this when it has a target, so a stored offset counts only if the target is
    // set later.
    t.field("offset", &C::offset);
    t.field("canFollow", &C::canFollow);
    t.field("parent", &C::parent);
    t.field("keepGroundInView", &C::keepGroundInView);
    t.field("groundLayers", &C::groundLayers);
    t.field("riseAllowance", &C::riseAllowance);
    t.field("holdWhenLevelEnds", &C::holdWhenLevelEnds);
    t.op("CameraMove", &C::CameraMove);
    t.op("CameraMoveReset", &C::CameraMoveReset);
}

}  // namespace dragon
