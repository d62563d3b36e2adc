/*
 * Steps a boss model through fall, wait, run and attack, one pass per Update. The trigger
 * callbacks supply the target, and without one Update returns at once. Two flags hold the state:
 * OnMove_Flag means a run is on, MoveTarget_MoveFlag that its aim is locked; stopRun clears both.
 * Start has to come first, since it finds the controller and animator and picks the parameter
 * setRun switches. Aims pass from RandPosition through Move_Pos into endPosition, which the run
 * and the arrival test read.
 */
#include "game/monsters/BossMoveAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/level/PlayerController.h"
#include "game/monsters/MonsterControl.h"
#include "game/state/GameData.h"

namespace dragon {

using engine::Vector3;

namespace {
constexpr float kIdleSeconds = 2.0f;
constexpr float kChaseFromDistance = 0.8f;
constexpr float kArrivalDistance = 0.4f;
// A blow reaches a player up to this far above the boss's centre (a dragon jumping clear escapes).
constexpr float kReachAbove = 1.0f;
}  // namespace

// Each name has to match a bool in that model's animator; setRun takes an empty result as nothing
// to switch.
std::string BossMoveAI::runParameter(MonsterType type) {
    switch (type) {
        case MonsterType::Boar:
        case MonsterType::Keeper:
            return "Run";
        case MonsterType::Rock:
            return "Move";
        case MonsterType::Bat:
        case MonsterType::Ghost:
            return "Fly Forward";
        case MonsterType::Dragon:
            return "Walk";
    }
    return {};
}

void BossMoveAI::Start() {
    if (MoveArea) {
        // Only x and z come from the area; the height stays at whatever CatPos.y was set to.
        const Vector3 area = MoveArea->transform().localPosition();
        CatPos.x = area.x;
        CatPos.z = area.z;
    }
    if (P_Cat) P_Cat->transform().setLocalPosition(CatPos);
    RandPosition();
    endPosition = Move_Pos;
    if (P_Cat) {
        controller = P_Cat->getComponentInChildren<engine::CharacterController>(true);
        animator = P_Cat->getComponentInChildren<engine::Animator>(true);
    }
    anistr = runParameter(typeMonster);
}

void BossMoveAI::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    IsPlayerEnter = true;
    MoveTarget = &other.gameObject();
}

// The run state is left alone, so a locked run cut short here carries on to its old point when the
// player returns.
void BossMoveAI::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    MoveTarget = nullptr;
    IsPlayerEnter = false;
}

void BossMoveAI::Update() {
    if (!IsPlayerEnter || !MoveTarget || GameData::GameEnd || !P_Cat || !controller || !animator) return;
    if (auto* body = P_Cat->getComponent<MonsterControl>(); body && body->isDying()) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& boss = P_Cat->transform();

    moveDirection.y -= gravity * dt;
    controller->move(moveDirection * dt);
    // In the air nothing below runs, so neither the wait nor a run advances until the boss lands.
    if (!controller->isGrounded()) return;
    moveDirection.y = 0;  // standing: the next fall starts from rest

    if (!OnMove_Flag) {
        setRun(false);
        UpdateSpeed += dt;
        if (UpdateSpeed > kIdleSeconds) {
            UpdateSpeed = 0;
            // Tested before aiming: a player in reach is struck on the spot, and as the timer is
            // already back at 0 the next blow comes about 2 s later.
            if (AttackReach > 0 && targetInReach()) {
                attack();
                return;
            }
            if (!MoveTarget_MoveFlag) {
                OnMove_Flag = true;
                RandPosition();
                endPosition = Move_Pos;
                // Measured from the arena object, as the chase always has been.
                if (engine::math::distance(transform().position(), endPosition) > kChaseFromDistance) {
                    // Locks the aim, so the random re-aim below leaves this run alone until
                    // stopRun.
                    OnMove_Flag = MoveTarget_MoveFlag = true;
                    SpeedPattern();
                }
                // Already at the aim: the run ends before its first step and without an attack,
                // and a new wait begins.
                if (engine::math::distance(boss.position(), endPosition) < kArrivalDistance) stopRun();
            }
        }
    }
    if (OnMove_Flag) {
        // With Vitality 50 the draw is from 0 to 100, so about 1 frame in 100 re-aims; being per
        // frame, this happens more often at higher frame rates.
        if (!MoveTarget_MoveFlag && engine::Random::range(0.0f, 2 * Vitality) < 1) {
            RandPosition();
            endPosition = Move_Pos;
            SpeedPattern();
        }
        const Vector3 next = engine::math::moveTowards(boss.position(), endPosition, speed * dt);
        boss.setPosition(next);
        const Vector3 look = endPosition - next;
        if (engine::math::sqrMagnitude(look) > 1e-8f) boss.setRotation(engine::math::lookRotation(look));
    }
    if (OnMove_Flag && engine::math::distance(boss.position(), endPosition) < kArrivalDistance) {
        stopRun();
        attack();
    }
}

void BossMoveAI::attack() {
    RandomAni();
    if (AttackReach <= 0 || !targetInReach()) return;
    auto* body = P_Cat ? P_Cat->getComponent<MonsterControl>() : nullptr;
    if (auto* player = MoveTarget->getComponentInParent<PlayerController>(); player && body)
        player->TakeDamege(body->Damage);
}

bool BossMoveAI::targetInReach() const {
    if (!MoveTarget || !P_Cat) return false;
    const Vector3 boss = P_Cat->transform().position();
    const Vector3 target = MoveTarget->transform().position();
    const float dx = target.x - boss.x, dz = target.z - boss.z;
    // Ground distance is compared squared: with reach 2, offsets of 1 and 1 give 2 <= 4, a hit.
    // Height has only an upper limit, so a player below the boss still counts.
    return dx * dx + dz * dz <= AttackReach * AttackReach && target.y < boss.y + kReachAbove;
}

// Nothing is random here: the aim is the player's current position at the boss's height, which
// keeps the run level. With no target the old Move_Pos stands.
void BossMoveAI::RandPosition() {
    if (!MoveTarget) return;
    Move_Pos = MoveTarget->transform().position();
    if (P_Cat) Move_Pos.y = P_Cat->transform().position().y;
}

void BossMoveAI::SpeedPattern() {
    setRun(false);
    setRun(true);
    speed = MoveSpeed;
}

void BossMoveAI::RandomAni() {
    if (!animator) return;
    static constexpr const char* kKeeper[] = {"Left Punch Attack", "Hit Ground Attack", "Spell Cast"};
    static constexpr const char* kRock[] = {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once"};
    switch (typeMonster) {
        case MonsterType::Ghost:
            animator->setTrigger("Bite Attack");
            break;
        case MonsterType::Keeper:
            // Counts on range giving 0, 1 or 2, so the bounds must follow the array's length.
            animator->setTrigger(kKeeper[engine::Random::range(0, 3)]);
            break;
        case MonsterType::Rock:
            animator->setTrigger(kRock[engine::Random::range(0, 3)]);
            break;
        default:
            break;
    }
}

void BossMoveAI::setRun(bool on) {
    if (animator && !anistr.empty()) animator->setBool(anistr, on);
}

void BossMoveAI::stopRun() {
    OnMove_Flag = MoveTarget_MoveFlag = false;
    setRun(false);
}

// The names follow the enumerators' order, so a new kind has to go in the same place in both.
ENGINE_ENUM_NAMES(BossMoveAI::MonsterType, "Boar", "Rock", "Keeper", "Bat", "Ghost", "Dragon")

ENGINE_REGISTER(BossMoveAI, "BossMoveAI") {
    t.field("typeMonster", &BossMoveAI::typeMonster);
    t.field("MoveSpeed", &BossMoveAI::MoveSpeed);
    t.field("P_Cat", &BossMoveAI::P_Cat);
    t.field("MoveTarget", &BossMoveAI::MoveTarget);
    t.field("MoveArea", &BossMoveAI::MoveArea);
    t.field("Vitality", &BossMoveAI::Vitality);
    t.field("AttackReach", &BossMoveAI::AttackReach);
    t.field("CatPos", &BossMoveAI::CatPos);
    t.field("gravity", &BossMoveAI::gravity);
    t.op("RandPosition", &BossMoveAI::RandPosition);
    t.op("SpeedPattern", &BossMoveAI::SpeedPattern);
    t.op("RandomAni", &BossMoveAI::RandomAni);
}

}  // namespace dragon
