/*
 * Chains a repeating call, a tween's completion and a delayed call into one lunge: out, hold,
 * back.
 */
#include "game/monsters/FightController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace dragon {

namespace {
constexpr float kLungeX = -1.3f;
constexpr float kBackX = 4.0f;
constexpr float kLungeSeconds = 0.2f;
}  // namespace

// The names passed to invoke calls must match the ops registered below.
void FightController::Start() { invokeRepeating("MonsterAttack", 4, 4); }

void FightController::MonsterAttack() {
    if (!Monster) return;
    // The callback holds a handle, not a bare pointer, because the controller may be gone when the
    // tween ends.
    engine::Tweens::localMoveX(Monster.get(), kLungeX, kLungeSeconds)
        .onComplete([h = engine::Handle<FightController>(this)] {
            if (h) h->MonsterAttackStart();
        });
}

// Out and back take 0.2 s each, so HoldSeconds must stay below 3.6 to finish before the next
// lunge.
void FightController::MonsterAttackStart() { invoke("MonsterAttackEnd", HoldSeconds); }

void FightController::MonsterAttackEnd() {
    if (Monster) engine::Tweens::localMoveX(Monster.get(), kBackX, kLungeSeconds);
}

ENGINE_REGISTER(FightController, "FightController") {
    t.field("Player", &FightController::Player);
    t.field("Monster", &FightController::Monster);
    t.field("HoldSeconds", &FightController::HoldSeconds);
    t.op("MonsterAttack", &FightController::MonsterAttack);
    t.op("MonsterAttackStart", &FightController::MonsterAttackStart);
    t.op("MonsterAttackEnd", &FightController::MonsterAttackEnd);
}

}  // namespace dragon
