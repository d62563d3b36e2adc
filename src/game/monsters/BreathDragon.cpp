/*
 * Turns breath particle contacts into damage on the level's player.
 */
#include "game/monsters/BreathDragon.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/GameController.h"
#include "game/level/PlayerController.h"

namespace dragon {

void BreathDragon::OnParticleCollision(engine::GameObject& other) {
    if (!other.compareTag("Player")) return;
    GameController* level = GameController::Instance();
    // The player comes from the level, not the touched object; without either, nothing happens.
    if (PlayerController* player = level ? level->PlayerSet.get() : nullptr) player->TakeDamege(kDamage);
}

ENGINE_REGISTER(BreathDragon, "BreathDragon") {}

}  // namespace dragon
