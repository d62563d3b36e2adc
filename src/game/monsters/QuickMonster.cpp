/*
 * Runs the pursuit as a short chain: Start arms a timed call, ShowMonster activates the monster
 * and sets StartFollow, and FixedUpdate does nothing until that flag is set.
 */
#include "game/monsters/QuickMonster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"

namespace dragon {

void QuickMonster::Start() {
    StartFollow = false;
    invoke("ShowMonster", 4);
}

void QuickMonster::ShowMonster() {
    if (!monster) return;
    monster->gameObject().setActive(true);
    StartFollow = true;
}

void QuickMonster::FixedUpdate() {
    if (!StartFollow || !monster || !Target) return;
    const engine::Vector3 goal = Target->position();
    // With smoothing 50 and a 0.02 s step the factor is 1, so the whole gap closes; smoothing 10
    // would close a fifth of it.
    const float f = engine::math::clamp01(smoothing * engine::Time::fixedDeltaTime());
    monster->setPosition(engine::math::lerp(monster->position(), goal, f));
    // At the same point there is no direction to face, so the rotation stays.
    if (engine::math::sqrMagnitude(goal - monster->position()) > 1e-8f) monster->lookAt(goal);
}

ENGINE_REGISTER(QuickMonster, "QuickMonster") {
    t.field("monster", &QuickMonster::monster);
    t.field("Target", &QuickMonster::Target);
    t.field("smoothing", &QuickMonster::smoothing);
    t.field("StartFollow", &QuickMonster::StartFollow);
    t.op("ShowMonster", &QuickMonster::ShowMonster);
}

}  // namespace dragon
