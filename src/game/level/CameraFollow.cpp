/*
 * Start settles the target and measures the camera's offset from it, and each physics step then
 * closes part of the gap to target plus offset. The scripted moves run separately, through an
 * animation component chosen by handle, and do not change canFollow.
 */
#include "game/level/CameraFollow.h"

#include <algorithm>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void CameraFollow::Start() {
    // A target that is already assigned wins over the tag search.
    if (!target)
        if (auto* player = engine::GameObject::findWithTag("Player")) target = &player->transform();
    parent = &transform();
    // Measured once from the starting positions, replacing any preset offset when a target exists.
    if (auto* t = target.get()) offset = transform().position() - t->position();
}

void CameraFollow::FixedUpdate() {
    auto* t = target.get();
    if (!canFollow || !t) return;
    const engine::Vector3 own = transform().position();
    // With smoothing 5 and a step of 0.02 s, f is 0.1: a gap of 10 shrinks to 9 and then to 8.1.
    // The clamp keeps large values from overshooting the goal.
    const float f = std::clamp(smoothing * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform().setPosition(own + (t->position() + offset - own) * f);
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
    t.field("offset", &C::offset);
    t.field("canFollow", &C::canFollow);
    t.field("parent", &C::parent);
    t.op("CameraMove", &C::CameraMove);
    t.op("CameraMoveReset", &C::CameraMoveReset);
}

}  // namespace dragon
