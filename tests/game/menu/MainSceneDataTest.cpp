// The menu scene as shipped: it loads, and what the menu code relies on is wired in its data.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/Congratulation.h"
#include "game/menu/LevelsMenu.h"
#include "game/menu/MainSceneControl.h"
#include "game/menu/MenuTopBar.h"
#include "game/menu/MobileAdsManager.h"
#include "game/menu/SettingsMenu.h"
#include "game/menu/UpgradeMenu.h"
#include "game/state/GameData.h"
#include "game/state/LevelList.h"

namespace dragon {
namespace {

using testing_support::DragonTest;

// Starts the real menu scene for each test and keeps pointers to its parts. They belong to the
// scene, so they are good just until it is unloaded.
class MainSceneDataTest : public DragonTest {
protected:
    void SetUp() override {
        DragonTest::SetUp();
        // Opened before the start, so that an error logged while loading or in the first frame
        // fails the test.
        engine::LogCapture log;
        ASSERT_TRUE(engine().start("MainScene"));
        frames(1);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        menu = engine().findObjectOfType<MainSceneControl>();
        ASSERT_NE(menu, nullptr);
        // The parts are looked up on the page's own object, because the menu's code expects them
        // side by side there.
        levels = menu->gameObject().getComponent<LevelsMenu>();
        topBar = menu->gameObject().getComponent<MenuTopBar>();
        upgrades = menu->gameObject().getComponent<UpgradeMenu>();
        settings = menu->gameObject().getComponent<SettingsMenu>();
        ASSERT_TRUE(levels && topBar && upgrades && settings) << "the menu's parts sit beside its page";
    }
    /// Reaches objects inside closed panels too: the root is found, the rest is walked.
    engine::GameObject* object(std::string_view path) {
        // "Canvas/TopBar/SettingsButton" is split at the first slash: the engine finds "Canvas",
        // and its transform walks down to "TopBar/SettingsButton". A name without a slash, such as
        // "MenuControl", is the root itself. The result is null if either step finds nothing.
        const size_t slash = path.find('/');
        engine::GameObject* root = engine().find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        engine::Transform* t = root->transform().find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    MainSceneControl* menu = nullptr;
    LevelsMenu* levels = nullptr;
    MenuTopBar* topBar = nullptr;
    UpgradeMenu* upgrades = nullptr;
    SettingsMenu* settings = nullptr;
};

TEST_F(MainSceneDataTest, EveryButtonIsWired) {
    int buttons = 0;
    // The argument true takes in buttons on closed panels, which is where many of them are.
    for (auto* b : engine().findObjectsOfType<engine::Button>(true)) {
        ++buttons;
        EXPECT_GT(b->onClick.persistentCount(), 0u) << b->gameObject().path();
    }
    // With no buttons the loop above would check nothing and still pass.
    EXPECT_GT(buttons, 0);
    EXPECT_EQ(engine::Screen::orientation(), engine::Orientation::Landscape);
}

TEST_F(MainSceneDataTest, EachButtonCallsTheHandlerOfItsPanel) {
    struct Case {
        const char* button;
        // The wired calls in the order they run. A button must have just these, so an extra
        // handler fails as well as a missing one.
        std::vector<std::pair<const char*, const char*>> calls;  // target object, operation
    };
    // A handler is wired by name in the scene's data, so the compiler cannot notice when one is
    // renamed or a button moved. A change to either needs its row here changed too.
    const Case cases[] = {
        {"Canvas/ItemsPanel/PlayButton", {{"MenuControl", "ShowLevelPanel"}}},
        {"Canvas/ItemsPanel/QuickPlayButton", {{"MenuControl", "QuickPlay"}}},
        {"Canvas/ItemsPanel/UpgradeButton", {{"MenuControl", "ShowUpgradePanel"}}},
        {"Canvas/ItemsPanel/GiftCorner/GiftButton", {{"MenuControl", "ShowDailyReward"}}},
        {"Canvas/LevelsPanel/BackButton", {{"MenuControl", "HideLevelPanel"}}},
        {"Canvas/TopBar/CoinsChip/Add", {{"MenuControl", "ShowGetCoinsPanel"}}},
        {"Canvas/TopBar/DiamondsChip/Add", {{"MenuControl", "ShowGetDiamondsPanel"}}},
        {"Canvas/TopBar/SettingsButton", {{"MenuControl", "ShowSettingPanel"}}},
        {"Canvas/SettingPanel/Card/Close", {{"MenuControl", "HideSettingPanel"}}},
        {"Canvas/SettingPanel/SoundSwitch", {{"MenuControl", "SetAudio"}}},
        {"Canvas/SettingPanel/MusicSwitch", {{"MenuControl", "SetMusic"}}},
        {"Canvas/SettingPanel/RateButton", {{"MenuControl", "RateUs"}}},
        {"Canvas/UpgradePanel/Card/Close", {{"MenuControl", "HideUpgradePanel"}}},
        {"Canvas/UpgradePanel/BuyButton", {{"MenuControl", "ClickUpgradeButton"}}},
        {"Canvas/DailyReward/Card/Close", {{"MenuControl", "HideDailyReward"}}},
        {"Canvas/DailyReward/ClaimButton", {{"MenuControl", "ClickDailyReward"}}},
        {"Canvas/DailyReward/DoubleButton", {{"MenuControl", "DoubleDailyReward"}}},
        {"Canvas/GetCoinsPanel/Card/Close", {{"MenuControl", "HideGetCoinsPanel"}}},
        {"Canvas/GetCoinsPanel/WatchButton", {{"MenuControl", "ClickWatchTvCoins"}}},
        {"Canvas/GetDiamondsPanel/Card/Close", {{"MenuControl", "HideGetDiamondsPanel"}}},
        {"Canvas/GetDiamondsPanel/WatchButton", {{"MenuControl", "ClickWatchTvDiamond"}}},
        {"Canvas/NoHeartPanel/Card/Close", {{"MenuControl", "CloseNoHeartPanel"}}},
        {"Canvas/NoHeartPanel/RefillButton", {{"MenuControl", "ClickNoHeartPanel"}}},
        {"Canvas/RatePanel/Card/Close", {{"MenuControl", "HideRatePanel"}}},
        {"Canvas/RatePanel/OkButton", {{"MenuControl", "HideRatePanel"}}},
        {"Canvas/QuitPanel/Card/Close", {{"MenuControl", "HideQuitPanel"}}},
        {"Canvas/QuitPanel/StayButton", {{"MenuControl", "HideQuitPanel"}}},
        {"Canvas/QuitPanel/QuitButton", {{"MenuControl", "QuitGame"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        engine::GameObject* go = object(c.button);
        // The lines below use this pointer, so the test stops here when the path leads nowhere.
        ASSERT_NE(go, nullptr);
        auto* button = go->getComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        const auto& wired = button->onClick.persistent();
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(wired.size(), c.calls.size());
        for (size_t i = 0; i < wired.size(); ++i) {
            EXPECT_EQ(wired[i].operation, c.calls[i].second);
            // Targets are compared as objects and not by name, so another object with the same
            // name would not pass.
            EXPECT_EQ(wired[i].target.get(), object(c.calls[i].first));
        }
    }
}

TEST_F(MainSceneDataTest, LevelButtonsPassTheirOwnNumberAndOwnTheMatchingLock) {
    // One button for each level of the list, built when the menu wakes.
    const size_t count = LevelList::read(engine().assets()).levels().size();
    // An empty list would skip the loop below and pass without checking a button.
    ASSERT_GT(count, 0u);
    // The menu's lists are built from the level list, so all three must have the same length
    // before one number can index them.
    ASSERT_EQ(levels->LocksSprite.size(), count);
    ASSERT_EQ(levels->LevelStars.size(), count);
    // Levels count from 1 and the lists from 0, so level 3 has its lock at index 2.
    for (int n = 1; n <= static_cast<int>(count); ++n) {
        SCOPED_TRACE(n);
        // The level list starts hidden, so its buttons are reached through their locks.
        ASSERT_TRUE(levels->LocksSprite[n - 1]);
        // The lock is a direct child of its button, so its parent is the button, whether or not
        // the page is open.
        auto* level = &levels->LocksSprite[n - 1]->transform().parent()->gameObject();
        EXPECT_EQ(level->path(), "Canvas/LevelsPanel/Grid/Level" + std::to_string(n));
        const auto& listeners = level->getComponent<engine::Button>()->onClick.persistent();
        ASSERT_EQ(listeners.size(), 1u);
        EXPECT_EQ(listeners[0].operation, "PlayGames");
        EXPECT_EQ(listeners[0].target.get(), &menu->gameObject());
        // The number is passed as text, since PlayGames takes the button's text: level 3 sends
        // "3". A button with its neighbour's number would start the wrong level.
        EXPECT_EQ(listeners[0].constant, engine::Value(std::to_string(n)));
    }
}

TEST_F(MainSceneDataTest, FieldsTheMenuNeedsAreAllSet) {
    // A handle left empty in the data is false. The loops here take the addresses of the fields,
    // so a new field has to be added by hand to be checked.
    for (auto* h : {&menu->SettingPanel, &menu->DailyReward, &menu->UpgradePanel, &menu->ItemsPanel,
                    &menu->LevelsPanel, &menu->NoHeartPanel, &menu->GetDiamondsPanel, &menu->GetCoinsPanel,
                    &menu->RatePanel, &menu->QuitPanel, &menu->AdvertNotReady})
        EXPECT_TRUE(*h);
    for (auto* h : {&topBar->HeartNumber, &topBar->HeartTimeNumber, &topBar->DiamondNumber,
                    &topBar->CoinNumber, &upgrades->PlayerHealth, &upgrades->PlayerAttack,
                    &upgrades->PlayerUpCoins, &upgrades->PlayerLevelNumber})
        EXPECT_TRUE(*h);
    // One picture for on and one for off; the settings code uses both indices.
    EXPECT_EQ(settings->AudioButton.size(), 2u);
    EXPECT_EQ(settings->MusicButton.size(), 2u);
    EXPECT_TRUE(menu->AudioSet && settings->AudioMusic && menu->ClickButton);
    auto* gift = engine().findObjectOfType<Congratulation>();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->CongraButton && gift->CongraLebal && gift->CongratulationTime);
    // Only the home page shows at first; every overlay starts closed.
    EXPECT_TRUE(menu->ItemsPanel->activeSelf());
    // All the panels from above except the home page. The level list is a page too, but it also
    // starts closed.
    for (auto* h : {&menu->SettingPanel, &menu->DailyReward, &menu->UpgradePanel, &menu->LevelsPanel,
                    &menu->NoHeartPanel, &menu->GetDiamondsPanel, &menu->GetCoinsPanel, &menu->RatePanel,
                    &menu->QuitPanel, &menu->AdvertNotReady})
        EXPECT_FALSE((*h)->activeSelf()) << (*h)->path();
}

TEST_F(MainSceneDataTest, TheGiftWaitStartsWhenTheRewardIsClaimedNotWhenItsPanelOpens) {
    // Runs the wired handlers directly, so no pointer position or layout is needed, then one frame
    // so their effects show. A failed check on the path leaves just this helper, not the test that
    // called it.
    auto click = [&](std::string_view path) {
        engine::GameObject* go = object(path);
        ASSERT_NE(go, nullptr) << path;
        go->getComponent<engine::Button>()->onClick.invoke();
        frames(1);
    };
    // 1 means that a gift is ready, 0 that the wait for the next one is running.
    ASSERT_EQ(GameData::GetCongratulation(), 1);
    click("Canvas/ItemsPanel/GiftCorner/GiftButton");
    EXPECT_TRUE(menu->DailyReward->activeSelf());
    click("Canvas/DailyReward/Card/Close");  // closed unclaimed: the gift is still there
    // Opening and closing the panel must not start the wait, or a player who merely looked would
    // lose the gift.
    EXPECT_EQ(GameData::GetCongratulation(), 1);
    EXPECT_TRUE(object("Canvas/ItemsPanel/GiftCorner/GiftButton")->activeSelf());

    click("Canvas/ItemsPanel/GiftCorner/GiftButton");
    click("Canvas/DailyReward/ClaimButton");
    EXPECT_EQ(GameData::GetCongratulation(), 0);
    EXPECT_EQ(GameData::GetCoins(), 50);
    // The button and the timer share the corner: when the wait starts, the one gives way to the
    // other.
    EXPECT_FALSE(object("Canvas/ItemsPanel/GiftCorner/GiftButton")->activeSelf());
    EXPECT_TRUE(object("Canvas/ItemsPanel/GiftCorner/GiftTimer")->activeSelf());
}

TEST_F(MainSceneDataTest, LoadingTheMenuAgainKeepsTheFirstAdvertManager) {
    // The manager lives on across scene loads, so this pointer can be compared after the second
    // load.
    MobileAdsManager* first = MobileAdsManager::Instance();
    ASSERT_NE(first, nullptr);
    // A handle turns false once its object is destroyed. The plain pointer in the fixture would go
    // on pointing at an object that no longer exists.
    engine::Handle<MainSceneControl> oldMenu = menu;
    engine().loadScene("MainScene");
    // Gives the load and the removal of surplus objects time to finish before anything is counted.
    frames(2);
    EXPECT_EQ(MobileAdsManager::Instance(), first);
    // The menu scene brings a manager of its own with each load. The later one has to go, and
    // inactive ones are counted as well so that it cannot just be switched off.
    EXPECT_EQ(engine().findObjectsOfType<MobileAdsManager>(true).size(), 1u);
    EXPECT_FALSE(oldMenu);
    EXPECT_NE(engine().findObjectOfType<MainSceneControl>(), nullptr);
}

}  // namespace
}  // namespace dragon
