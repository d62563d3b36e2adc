/*
 * Turns the player's first touch into one pickup: the hub hears the coin's position, then the tile
 * above gives up its model.
 */
#include "game/tiles/objects/Coin.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/EffectCue.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

void Coin::OnEnable() { collected_ = false; }

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (collected_ || !other.gameObject().compareTag("Player")) return;
    // Set before anything else runs, so a second contact returns at the top.
    collected_ = true;
    game::EffectCue::fire(gameObject(), "Collected");
    if (BrixManager* hub = BrixManager::instance()) hub->PickupCoin(transform().position());
    // Two levels up, coin to model to tile; either may be missing.
    engine::Transform* model = transform().parent();
    engine::Transform* tileObject = model ? model->parent() : nullptr;
    if (LevelTiles* tile = tileObject ? tileObject->gameObject().getComponent<LevelTiles>() : nullptr) {
        tile->ReleaseModel();
    } else {
        // A coin placed outside a tile still disappears when taken.
        gameObject().setActive(false);
    }
}

ENGINE_REGISTER(Coin, "Coin") {}

}  // namespace Brix
