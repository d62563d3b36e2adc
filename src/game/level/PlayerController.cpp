/*
 * Turns what the dragon touches into game events, sorted by the tag of the other object, and
 * passes movement orders on to MoveInput. Each harm is first named through harmedBy, then sent to
 * GameController, or in a quick scene it loses at once. A fall also plays the death and puts the
 * dragon back at its last checkpoint, either after two seconds or as soon as it is revived.
 */
#include "game/level/PlayerController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/dragon/DragoMoveInput.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon {

// Without a mover the dragon counts as being in the air.
bool PlayerController::IsGround() const {
    auto* move = MoveInput.get();
    return move && move->IsGround();
}

void PlayerController::ReboundUp() {
    if (auto* move = MoveInput.get()) move->Rebound();
}

void PlayerController::PalyerDead() {
    if (auto* move = MoveInput.get()) move->PlayerDead();
}

void PlayerController::PlayerWin() {
    if (auto* move = MoveInput.get()) move->PlayerWin();
}

// Has to come before the damage or loss it explains: TakeDamage checks it for the revival grace,
// and the lose panel picks its text by it.
void PlayerController::harmedBy(GameController::Harm harm) {
    if (auto* controller = GameController::Instance()) controller->harmedBy(harm);
}

// A quick scene has no health, so one hit ends it whatever the damage.
void PlayerController::loseQuickScene() {
    if (auto* controller = GameController::Instance()) controller->GameLose();
    PalyerDead();
}

void PlayerController::TakeDamege(int Damage) {
    harmedBy(GameController::Harm::Monster);
    if (GameData::IsQuickMode) {
        loseQuickScene();
        return;
    }
    GameData::DamageGrid = false;
    if (auto* controller = GameController::Instance()) controller->TakeDamage(Damage);
}

void PlayerController::KnockBack(const engine::Vector3& from) {
    if (GameData::PlayerDead || GameData::GameEnd) return;
    if (auto* move = MoveInput.get()) move->KnockBack(from);
}

// Reached from the delayed call or straight from Revived. Clearing PlayerDead lets contacts count
// again, provided the level has not ended.
void PlayerController::ResetPostion() {
    putBackPending_ = false;
    if (auto* move = MoveInput.get()) move->PlayerRevival();
    transform().setPosition(PlayerResetPos);
    GameData::PlayerDead = false;
}

void PlayerController::Revived() {
    // Revived while still lying on deadly ground: back at the checkpoint at once, or the risen
    // dragon, stick still held, would walk into the lava again before the put-back came.
    if (putBackPending_) {
        // Otherwise the delayed call would still come and pull the revived dragon back a second
        // time.
        cancelInvoke("ResetPostion");
        ResetPostion();
    } else if (auto* move = MoveInput.get()) {
        move->PlayerRevival();
    }
}

// Until a checkpoint is touched, the dragon returns to where it started.
void PlayerController::Start() { PlayerResetPos = transform().position(); }

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    // Once the level is over nothing the dragon touches counts any more.
    if (GameData::PlayerDead || GameData::GameEnd) return;
    auto* controller = GameController::Instance();
    const std::string& tag = other.gameObject().tag();
    if (tag == "ResetPos") {
        // The checkpoint touched last counts, even if it lies further back.
        PlayerResetPos = other.transform().position();
    } else if (tag == "DungeonWeapon") {
        harmedBy(GameController::Harm::Trap);
        if (GameData::IsQuickMode) {
            loseQuickScene();
            return;
        }
        GameData::DamageGrid = false;
        // Trap damage rises by one with each player level.
        if (controller) controller->TakeDamage(GameData::SpikesDamage + GameData::GetPlayerLevel());
    } else if (tag == "WinFlag") {
        if (controller) controller->GameWin();
    } else if (tag == "FireAttack") {
        // Switched off at once so that one pickup pays its three charges once.
        other.gameObject().setActive(false);
        if (controller) {
            controller->ShowFireButton();
            controller->SetAttackNumber(3);
        }
    }
}

void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
    if (GameData::PlayerDead || GameData::GameEnd) return;
    if (!collision.gameObject || collision.gameObject->tag() != "DeadGrid") return;
    harmedBy(GameController::Harm::Fall);
    if (GameData::IsQuickMode) {
        loseQuickScene();
        return;
    }
    GameData::DamageGrid = true;
    // Half of full health by integer division: 45 costs 22 a fall, so two falls leave 1, while 44
    // is used up by two.
    const int fullHealth = GameData::MinPlayerBlood + GameData::GetPlayerLevel() * GameData::AddPlayerBlood;
    if (auto* controller = GameController::Instance()) controller->TakeDamage(fullHealth / 2);
    // Set even when the dragon survives the fall, so that nothing it touches counts until
    // ResetPostion clears the flag.
    GameData::PlayerDead = true;
    PalyerDead();
    putBackPending_ = true;
    invoke("ResetPostion", 2);
}

// The string "ResetPostion" is also used by invoke and cancelInvoke above, so all three must
// agree.
ENGINE_REGISTER(PlayerController, "PlayerController") {
    using P = PlayerController;
    t.field("MoveInput", &P::MoveInput);
    t.field("PlayerResetPos", &P::PlayerResetPos);
    t.field("renderers", &P::renderers);
    t.op("ReboundUp", &P::ReboundUp);
    t.op("PalyerDead", &P::PalyerDead);
    t.op("PlayerWin", &P::PlayerWin);
    t.op("TakeDamege", &P::TakeDamege);
    t.op("ResetPostion", &P::ResetPostion);
}

}  // namespace dragon
