#pragma once
// The main menu's upgrade panel: the dragon's health, attack and level, and the next level bought
// for coins (the coin offer opens when they do not reach).
#include "engine/core/Object.h"
#include "game/menu/MenuPart.h"

namespace engine {
class Text;
}

namespace dragon {

class UpgradeMenu : public MenuPart {
public:
    engine::Handle<engine::Text> PlayerHealth, PlayerAttack, PlayerUpCoins, PlayerLevelNumber;

    void ShowUpgradePanel();
    void HideUpgradePanel();
    void ClickUpgradeButton();

    static constexpr int kMaxPlayerLevel = 15;
    static int shownHealth(int level);
    static int shownAttack(int level);
    static int upgradePrice(int level);

private:
    void fillUpgradeLabels(int level);
};

}  // namespace dragon
