/*
 * Turns the player's first valid collision into an opening animation and a delayed AniEnd, which
 * has GameController give the coins and then deactivates the chest.
 */
#include "game/level/GiveGoldControl.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon {

void GiveGoldControl::OnCollisionEnter(const engine::Collision& col) {
    // A bump while the player is dead does not set the latch, so the chest can still be opened
    // later.
    if (opened_ || GameData::PlayerDead || !col.gameObject || col.gameObject->tag() != "Player") return;
    opened_ = true;
    if (auto* ani = GoldAni.get()) ani->play();
    invoke("AniEnd", kPayoutDelay);
}

void GiveGoldControl::AniEnd() {
    if (auto* controller = GameController::Instance()) controller->GiveCoins();
    gameObject().setActive(false);
}

ENGINE_REGISTER(GiveGoldControl, "GiveGoldControl") {
    t.field("GoldAni", &GiveGoldControl::GoldAni);
    t.op("AniEnd", &GiveGoldControl::AniEnd);
}

}  // namespace dragon
