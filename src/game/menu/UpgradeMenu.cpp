#include "game/menu/UpgradeMenu.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/menu/MainSceneControl.h"
#include "game/menu/MenuTopBar.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {

int UpgradeMenu::shownHealth(int level) { return GameData::playerCommonHealth + 5 * level; }
int UpgradeMenu::shownAttack(int level) { return level + GameData::playerCommonAttack; }
int UpgradeMenu::upgradePrice(int level) { return GameData::playerCommonCoins + 50 * level; }

void UpgradeMenu::fillUpgradeLabels(int level) {
    MainSceneControl::setLabel(PlayerHealth, shownHealth(level));
    MainSceneControl::setLabel(PlayerAttack, shownAttack(level));
    // A save from before the button stopped at the top may hold a higher level: nothing to sell there either.
    MainSceneControl::setLabel(
        PlayerUpCoins, level >= kMaxPlayerLevel ? std::string("Max") : std::to_string(upgradePrice(level)));
    MainSceneControl::setLabel(PlayerLevelNumber, level);
}

void UpgradeMenu::ShowUpgradePanel() {
    if (auto* p = page()) openWithClick(p->UpgradePanel);
    fillUpgradeLabels(GameData::GetPlayerLevel());
}

void UpgradeMenu::HideUpgradePanel() {
    if (auto* p = page()) closeWithClick(p->UpgradePanel);
}

void UpgradeMenu::ClickUpgradeButton() {
    // Every press is a purchase paid in full, so presses in one frame are fine; not behind an advert.
    if (MainSceneControl::busy()) return;
    const int level = GameData::GetPlayerLevel();
    // The top level has no next one to sell: the price label already reads "Max".
    if (level >= kMaxPlayerLevel) return;
    const int price = upgradePrice(level);
    if (GameData::GetCoins() < price) {
        if (auto* p = page()) openWithClick(p->GetCoinsPanel);
        return;
    }
    {
        platform::PlayerPrefs::Transaction purchase;
        GameData::SetCoins(-price);
        GameData::SetPlayerLevel();
    }
    if (auto* bar = gameObject().getComponent<MenuTopBar>()) bar->showCoins();
    fillUpgradeLabels(level + 1);
}

ENGINE_REGISTER(UpgradeMenu, "UpgradeMenu") {
    using M = UpgradeMenu;
    t.field("PlayerHealth", &M::PlayerHealth);
    t.field("PlayerAttack", &M::PlayerAttack);
    t.field("PlayerUpCoins", &M::PlayerUpCoins);
    t.field("PlayerLevelNumber", &M::PlayerLevelNumber);

    t.op("ShowUpgradePanel", &M::ShowUpgradePanel);
    t.op("HideUpgradePanel", &M::HideUpgradePanel);
    t.op("ClickUpgradeButton", &M::ClickUpgradeButton);
}

}  // namespace dragon
