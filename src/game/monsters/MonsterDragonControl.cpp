/*
 * Starts a dragon on one of three courses, picked by its move type: a repeating breath trigger, a
 * repeating fire ball, or the base class's own waking. The breath works in two stages: the timer
 * only sets an animator trigger, while separate methods play and stop the particles. Timers name
 * their methods as text, so a renamed method needs its string changed too.
 */
#include "game/monsters/MonsterDragonControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"

namespace dragon {

MonsterControl::Motion MonsterDragonControl::motion() const {
    // The fire types are answered here, so only the remaining types reach motionOf.
    if (MoveType == PathType::FireBall || MoveType == PathType::FireBreath) return Motion::Other;
    return motionOf(MoveType);
}

void MonsterDragonControl::Start() { wake(); }

void MonsterDragonControl::wake() {
    if (MoveType == PathType::FireBreath) {
        invokeRepeating("FireStart", 5, 5);
        return;
    }
    if (MoveType == PathType::FireBall) {
        // With no ball template, or a period of 0 or less, no timer starts. At the default of 3
        // the balls come 3, 6 and 9 s after waking.
        if (FireBall && FireBallPeriod > 0) invokeRepeating("PlayFireBall", FireBallPeriod, FireBallPeriod);
        return;
    }
    MonsterControl::wake();
}

void MonsterDragonControl::PlayFireBall() {
    if (isDying() || !FireBall) return;
    // Without a FirePoint the ball starts at the dragon's own position. Its rotation is the
    // dragon's in both cases.
    engine::Transform& from = FirePoint ? *FirePoint.get() : transform();
    engine::GameObject* ball = engine().instantiate(*FireBall, from.position(), transform().rotation());
    if (!ball) return;
    if (monsterAni) monsterAni->setTrigger("Spell Cast");
    // Level with the ground, whichever way the head is bent.
    engine::Vector3 along = transform().forward();
    along.y = 0;
    if (auto* body = ball->getComponent<engine::Rigidbody>()) body->setVelocity(along * FireBallSpeed);
    // Outside the Rigidbody check, so a ball without a body is removed as well.
    engine().destroy(ball, kFireBallSeconds);
}

void MonsterDragonControl::FireStart() {
    if (!isDying() && monsterAni) monsterAni->setTrigger("Fire Breath Attack");
}

void MonsterDragonControl::Fire() {
    if (!isDying() && pas) pas->play();
}

void MonsterDragonControl::FireBreathEnd() {
    if (pas) pas->stop();
}

// Death may cut the breath animation short before its closing event, so the particles are stopped
// here too.
void MonsterDragonControl::onDeath() { FireBreathEnd(); }

ENGINE_ENUM_NAMES(MonsterDragonControl::PathType, "Liner", "Circle", "Fixed", "FireBall", "FireBreath",
                  "None")

ENGINE_REGISTER(MonsterDragonControl, "MonsterDragonControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterDragonControl::MoveType);
    t.field("pas", &MonsterDragonControl::pas);
    t.field("ProjectileFX", &MonsterDragonControl::ProjectileFX);
    t.field("BreathFX", &MonsterDragonControl::BreathFX);
    t.field("FireBall", &MonsterDragonControl::FireBall);
    t.field("FirePoint", &MonsterDragonControl::FirePoint);
    t.field("FireBallSpeed", &MonsterDragonControl::FireBallSpeed);
    t.field("FireBallPeriod", &MonsterDragonControl::FireBallPeriod);
    t.op("OnStepChange", &MonsterDragonControl::OnStepChange);
    t.op("FireStart", &MonsterDragonControl::FireStart);
    t.op("Fire", &MonsterDragonControl::Fire);
    t.op("FireBreathEnd", &MonsterDragonControl::FireBreathEnd);
    t.op("PlayFireBall", &MonsterDragonControl::PlayFireBall);
}

}  // namespace dragon
