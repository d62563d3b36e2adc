// The main menu played headless through its buttons, across two runs of the game on one data folder;
// its back key, from the engine and from a script's key lines, as the state dump reports it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/render/DebugLines.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/state/GameData.h"
#include "platform/input/InputFeed.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

class MainMenuTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
    }
    void TearDown() override {
        app_.reset();
        dragon::GameData::resetLevelFlags();
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
        platform::WallClock::useSystem();
    }

    /// A run of the game on the shared data folder with the wall clock starting at `clock`.
    void launch(const std::string& clock, const std::string& script = "") {
        app::AppOptions o;
        o.script = script;
        o.headless = true;
        o.scene = "MainScene";
        o.dataDir = data_.path().string();
        o.clock = clock;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        frames(2);
        ASSERT_EQ(app_->engine()->activeSceneName(), "MainScene");
    }
    void close() {
        app_->finish();
        app_.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->iterate());
    }
    void click(const std::string& path) {
        ASSERT_TRUE(app_->engine()->system<engine::UiSystem>().click(path)) << path;
        frames(1);
    }
    std::string label(const std::string& path) {
        engine::GameObject* go = app_->engine()->find(path);
        auto* t = go ? go->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<no label at " + path + ">";
    }
    bool shown(const std::string& path) {
        engine::GameObject* go = app_->engine()->find(path);
        return go && go->activeInHierarchy();
    }
    /// The open panel as a tester's state dump names it.
    std::string panel() {
        return app::dumpState(*app_->engine(), app_->store(), app_->framesRun())["game"]["menu"]["panel"]
            .get<std::string>();
    }

    testsupport::TempDir data_;
    std::unique_ptr<app::GameApp> app_;
    platform::FeedState feed_;
};

const std::string kHearts = "Canvas/TopBar/HeartsChip/HeartNumber";
const std::string kCountdown = "Canvas/TopBar/HeartsChip/HeartTime";
const std::string kCoins = "Canvas/TopBar/CoinsChip/CoinNumber";

TEST_F(MainMenuTest, LevelHeartRefillUpgradeAndASkippedAdvert) {
    {
        // A saved game from an earlier run: enough coins for one upgrade.
        auto store = platform::PreferenceStore::open(data_.path());
        store->setInt("GameCoins", 1200);
    }

    launch("2024-03-14 10:00:00");
    EXPECT_EQ(label(kHearts), "5");
    click("Canvas/ItemsPanel/PlayButton");
    ASSERT_TRUE(shown("Canvas/LevelsPanel"));
    EXPECT_TRUE(shown("Canvas/LevelsPanel/Grid/Level2/Lock"));
    EXPECT_FALSE(shown("Canvas/LevelsPanel/Grid/Level1/Lock"));
    click("Canvas/LevelsPanel/Grid/Level1");
    frames(2);
    EXPECT_EQ(app_->store()->getInt("GameHeart", -1), 4);
    close();

    // A minute later the menu counts down to full hearts; four more and the heart is back.
    launch("2024-03-14 10:01:00");
    frames(15);
    EXPECT_EQ(label(kHearts), "4");
    EXPECT_EQ(label(kCountdown), "04:00");
    platform::WallClock::advance(4 * 60);
    frames(30);
    EXPECT_EQ(label(kHearts), "5");
    EXPECT_EQ(label(kCountdown), "FULL");

    click("Canvas/ItemsPanel/UpgradeButton");
    ASSERT_TRUE(shown("Canvas/UpgradePanel"));
    EXPECT_EQ(label("Canvas/UpgradePanel/BuyButton/PlayerUpCoins"), "1100");
    click("Canvas/UpgradePanel/BuyButton");
    EXPECT_EQ(label(kCoins), "100");
    EXPECT_EQ(label("Canvas/UpgradePanel/BadgeRing/Badge/PlayerLevelNumber"), "2");
    EXPECT_EQ(label("Canvas/UpgradePanel/HealthRow/PlayerHealth"), "40");
    EXPECT_EQ(app_->store()->getInt("PlayerLevel1", -1), 2);
    click("Canvas/UpgradePanel/Card/Close");
    EXPECT_FALSE(shown("Canvas/UpgradePanel"));

    click("Canvas/TopBar/CoinsChip/Add");
    ASSERT_TRUE(shown("Canvas/GetCoinsPanel"));
    frames(90);  // the advert gets ready shortly after the service starts
    click("Canvas/GetCoinsPanel/WatchButton");
    ASSERT_TRUE(shown("AdvertOverlay"));
    frames(4 * 60);
    click("AdvertOverlay/Card/SkipButton");
    frames(2);
    EXPECT_FALSE(shown("AdvertOverlay"));
    EXPECT_FALSE(shown("Canvas/GetCoinsPanel"));
    EXPECT_EQ(label(kCoins), "150");
    EXPECT_EQ(app_->store()->getInt("GameCoins", -1), 150);
    close();
}

// Many fingers lifted on one button in one frame, or a script's click lines: whatever the menu
// spends or pays goes once per press that the player could see answered.
TEST_F(MainMenuTest, ManyPressesInOneFrameSpendOrPayOnce) {
    struct Case {
        const char* name;
        int coins, hearts;                 // the save the run starts with
        std::vector<std::string> open;     // clicked one frame apart to reach the button
        std::vector<std::string> pressed;  // clicked in turn, a hundred times, all in one frame
        int framesAfter;
        std::vector<std::pair<std::string, int>> saved;
        const char* scene;
    };
    // Level 1 to 15 costs the sum of 1050 + 50 L for L = 1..14.
    const int allUpgrades = 14 * 1050 + 50 * (14 * 15 / 2);
    const Case cases[] = {
        {"a level button",
         0,
         5,
         {"Canvas/ItemsPanel/PlayButton"},
         {"Canvas/LevelsPanel/Grid/Level1"},
         2,
         {{"GameHeart", 4}},
         "Scene1"},
        {"the gift and its claim",
         0,
         5,
         {},
         {"Canvas/ItemsPanel/GiftCorner/GiftButton", "Canvas/DailyReward/ClaimButton"},
         2,
         {{"GameCoins", 50}, {"GameDiamonds", 2}, {"GameHealthSyrup", 6}, {"Congratulation", 0}},
         "MainScene"},
        {"the free heart",
         0,
         0,
         {"Canvas/ItemsPanel/PlayButton", "Canvas/LevelsPanel/Grid/Level1"},
         {"Canvas/NoHeartPanel/RefillButton"},
         2,
         {{"GameHeart", 1}},
         "MainScene"},
        {"an advert for coins",
         0,
         5,
         {"Canvas/TopBar/CoinsChip/Add"},
         {"Canvas/GetCoinsPanel/WatchButton"},
         16 * 60,
         {{"GameCoins", 50}},
         "MainScene"},
        {"every press of the upgrade is a purchase paid in full",
         allUpgrades + 7,
         5,
         {"Canvas/ItemsPanel/UpgradeButton"},
         {"Canvas/UpgradePanel/BuyButton"},
         2,
         {{"GameCoins", 7}, {"PlayerLevel1", 15}},
         "MainScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Adverts::resetLocal();
        std::filesystem::remove_all(data_.path());
        {
            auto store = platform::PreferenceStore::open(data_.path());
            store->setInt("GameCoins", c.coins);
            store->setInt("GameHeart", c.hearts);
        }
        launch("2024-03-14 10:00:00");
        frames(90);  // the advert gets ready
        for (const auto& path : c.open) click(path);
        auto& ui = app_->engine()->system<engine::UiSystem>();
        for (int i = 0; i < 100; ++i)
            for (const auto& path : c.pressed) ui.click(path);
        frames(c.framesAfter);
        for (const auto& [key, value] : c.saved) EXPECT_EQ(app_->store()->getInt(key, -1), value) << key;
        if (c.scene) {
            EXPECT_EQ(app_->engine()->activeSceneName(), c.scene);
        }
        close();
    }
}

// FIFOs where the game keeps its files held it in open() for ever, past SIGTERM. They are set aside
// or refused, and the game plays and saves on a fresh save.
TEST_F(MainMenuTest, FifosInTheDataFolderNeitherHangNorStopTheGame) {
    for (const char* file : {"prefs.db", "prefs.db-wal", "game.lock", "analytics.jsonl"})
        ASSERT_EQ(mkfifo((data_.path() / file).c_str(), 0644), 0) << file;
    EXPECT_TRUE(testsupport::endsOnItsOwn([&] {
        launch("2024-03-14 10:00:00");
        click("Canvas/ItemsPanel/GiftCorner/GiftButton");
        click("Canvas/DailyReward/ClaimButton");
        close();
        return testing::Test::HasFailure() ? 1 : 0;
    }));
    EXPECT_EQ(platform::PreferenceStore::open(data_.path())->getInt("GameCoins", -1), 50);
    EXPECT_TRUE(std::filesystem::is_fifo(data_.path() / "analytics.jsonl")) << "left as it is";
}

// The way back from a won level opens the level list once; a reward claimed later refreshes the
// labels but leaves the player on the home page, where the upgrade button works.
TEST_F(MainMenuTest, AClaimAfterComingBackThroughNextKeepsTheHomePage) {
    {
        auto store = platform::PreferenceStore::open(data_.path());
        store->setInt("GameCoins", 1100);
    }
    dragon::GameData::IsNext = true;
    launch("2024-03-14 10:00:00");
    ASSERT_TRUE(shown("Canvas/LevelsPanel"));
    click("Canvas/LevelsPanel/BackButton");
    click("Canvas/ItemsPanel/GiftCorner/GiftButton");
    click("Canvas/DailyReward/ClaimButton");
    EXPECT_TRUE(shown("Canvas/ItemsPanel"));
    EXPECT_FALSE(shown("Canvas/LevelsPanel"));
    click("Canvas/ItemsPanel/UpgradeButton");
    click("Canvas/UpgradePanel/BuyButton");
    EXPECT_EQ(app_->store()->getInt("PlayerLevel1", -1), 2);
    EXPECT_EQ(app_->store()->getInt("GameCoins", -1), 50);
    close();
}

TEST_F(MainMenuTest, TheBackKeyClosesPanelsThenAsksBeforeQuitting) {
    launch("2024-03-14 10:00:00");
    auto back = [&] {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::Back;
        platform::applyEvent(*app_->engine(), e, feed_);
        frames(1);
    };
    click("Canvas/TopBar/SettingsButton");
    click("Canvas/SettingPanel/RateButton");
    EXPECT_TRUE(shown("Canvas/RatePanel"));
    EXPECT_FALSE(shown("Canvas/SettingPanel"));  // one card at a time
    EXPECT_EQ(panel(), "RatePanel");
    back();
    EXPECT_FALSE(shown("Canvas/RatePanel"));
    EXPECT_EQ(panel(), "home");
    click("Canvas/ItemsPanel/PlayButton");
    EXPECT_EQ(panel(), "LevelsPanel");
    back();
    EXPECT_FALSE(shown("Canvas/LevelsPanel"));
    EXPECT_TRUE(shown("Canvas/ItemsPanel"));
    back();
    ASSERT_TRUE(shown("Canvas/QuitPanel"));
    EXPECT_EQ(panel(), "QuitPanel");
    click("Canvas/QuitPanel/StayButton");
    EXPECT_FALSE(shown("Canvas/QuitPanel"));
    back();
    ASSERT_TRUE(app_->engine()->system<engine::UiSystem>().click("Canvas/QuitPanel/QuitButton"));
    EXPECT_FALSE(app_->iterate());  // the quit ends the run
    EXPECT_EQ(app_->finish(), 0);
}

TEST_F(MainMenuTest, AScriptsKeysDoWhatTheSameKeysDoOnAKeyboard) {
    // Escape goes back (on the home page: the quit card), F3 shows colliders, as on a keyboard.
    const std::string script = (data_.path() / "keys.script").string();
    std::ofstream(script) << "frame 3 press Escape\nframe 4 key down F3\nframe 5 key up F3\n";
    launch("2024-03-14 10:00:00", script);
    EXPECT_EQ(panel(), "home");
    EXPECT_FALSE(app_->engine()->system<engine::DebugLines>().enabled());
    frames(6);
    EXPECT_TRUE(shown("Canvas/QuitPanel"));
    EXPECT_EQ(panel(), "QuitPanel");
    EXPECT_TRUE(app_->engine()->system<engine::DebugLines>().enabled());
    close();
}

}  // namespace
