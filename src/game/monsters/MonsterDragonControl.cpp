/*
 * Wakes the dragon from Start and adds a breath cycle to the shared pattern. FireStart repeats and
 * only sets the attack trigger; Fire and FireBreathEnd then start and stop the particles.
 */
#include "game/monsters/MonsterDragonControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"

namespace dragon {

MonsterControl::Motion MonsterDragonControl::motion() const {
    // Both fire types map to Other, for which the shared wake-up starts nothing.
    if (MoveType == PathType::FireBall || MoveType == PathType::FireBreath) return Motion::Other;
    return motionOf(MoveType);
}

// OnBecameVisible returns early for this kind, so the wake-up has to come from here.
void MonsterDragonControl::Start() { wake(); }

void MonsterDragonControl::wake() {
    if (MoveType == PathType::FireBreath) {
        // Breaths open at 5, 10, 15 s.
        invokeRepeating("FireStart", 5, 5);
        return;
    }
    MonsterControl::wake();  // the fire-ball type does nothing
}

void MonsterDragonControl::FireStart() {
    if (!isDying() && monsterAni) monsterAni->setTrigger("Fire Breath Attack");
}

void MonsterDragonControl::Fire() {
    // An event from an animation still playing at death must not reopen the breath.
    if (!isDying() && pas) pas->play();
}

// Has no dying test on purpose: onDeath calls it after the flag is set, and the breath must still
// stop.
void MonsterDragonControl::FireBreathEnd() {
    if (pas) pas->stop();
}

void MonsterDragonControl::onDeath() { FireBreathEnd(); }

ENGINE_ENUM_NAMES(MonsterDragonControl::PathType, "Liner", "Circle", "Fixed", "FireBall", "FireBreath",
                  "None")

ENGINE_REGISTER(MonsterDragonControl, "MonsterDragonControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterDragonControl::MoveType);
    t.field("pas", &MonsterDragonControl::pas);
    t.field("ProjectileFX", &MonsterDragonControl::ProjectileFX);
    t.field("BreathFX", &MonsterDragonControl::BreathFX);
    t.op("OnStepChange", &MonsterDragonControl::OnStepChange);
    t.op("FireStart", &MonsterDragonControl::FireStart);
    t.op("Fire", &MonsterDragonControl::Fire);
    t.op("FireBreathEnd", &MonsterDragonControl::FireBreathEnd);
    t.op("PlayFireBall", &MonsterDragonControl::PlayFireBall);
}

}  // namespace dragon
