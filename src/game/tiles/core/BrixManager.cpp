/*
 * Passes each gameplay report straight on: a call writes its log line and then invokes the
 * matching event before it returns, with no queue in between. Awake settles which hub lives on
 * when a later scene brings a second one, and OnDestroy releases the place that claim took. The
 * registration at the end ties the events and the report methods to string names.
 */
#include "game/tiles/core/BrixManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Brix {

void BrixManager::Awake() {
    // Has to run before claim, since a surplus hub destroys itself there. Assigning replaces the
    // survivor's lists instead of adding to them, so no entry of the old scene stays behind.
    if (BrixManager* survivor = instance(); survivor && survivor != this) {
        // This copy's lists were wired to the scene that just loaded; the survivor's point into the
        // one that went away.
        survivor->nextLevelEvents.persistent() = nextLevelEvents.persistent();
        survivor->potSmashEvents.persistent() = potSmashEvents.persistent();
        survivor->coinPickupEvents.persistent() = coinPickupEvents.persistent();
        survivor->lifeLostEvents.persistent() = lifeLostEvents.persistent();
        // An event added to the class needs a line like these too, or the survivor would keep its
        // old wiring for it.
        survivor->playerDeadEvents.persistent() = playerDeadEvents.persistent();
    }
    claim(*this, isPersistant);
}

void BrixManager::OnDestroy() { release(*this); }

void BrixManager::EndLevel() {
    engine::Log::info("Go to next level");
    nextLevelEvents.invoke();
}

void BrixManager::SmashPot(engine::Vector3 potLocation) {
    engine::Log::info("Pot smashed");
    potSmashEvents.invoke(potLocation);
}

void BrixManager::PickupCoin(engine::Vector3 coinLocation) {
    engine::Log::info("Coin picked up");
    coinPickupEvents.invoke(coinLocation);
}

// The count is passed on as given; the hub keeps none itself.
void BrixManager::PlayerLifeLost(int currentLives) {
    engine::Log::info("Player loses a life and now has " + std::to_string(currentLives) + " lives");
    lifeLostEvents.invoke(currentLives);
}

void BrixManager::PlayerDead() {
    engine::Log::info("Player Dead");
    playerDeadEvents.invoke();
}

ENGINE_REGISTER(BrixManager, "BrixManager") {
    t.field("isPersistant", &BrixManager::isPersistant);
    t.field("nextLevelEvents", &BrixManager::nextLevelEvents);
    t.field("potSmashEvents", &BrixManager::potSmashEvents);
    t.field("coinPickupEvents", &BrixManager::coinPickupEvents);
    t.field("lifeLostEvents", &BrixManager::lifeLostEvents);
    t.field("playerDeadEvents", &BrixManager::playerDeadEvents);
    t.op("EndLevel", &BrixManager::EndLevel);
    t.op("SmashPot", &BrixManager::SmashPot);
    t.op("PickupCoin", &BrixManager::PickupCoin);
    t.op("PlayerLifeLost", &BrixManager::PlayerLifeLost);
    t.op("PlayerDead", &BrixManager::PlayerDead);
}

}  // namespace Brix
