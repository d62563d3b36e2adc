// The main menu played headless through its buttons, across two runs of the game on one data folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/input/InputFeed.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"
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
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
        platform::WallClock::useSystem();
    }

    /// A run of the game on the shared data folder with the wall clock starting at `clock`.
    void launch(const std::string& clock) {
        app::AppOptions o;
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
    back();
    EXPECT_FALSE(shown("Canvas/RatePanel"));
    click("Canvas/ItemsPanel/PlayButton");
    back();
    EXPECT_FALSE(shown("Canvas/LevelsPanel"));
    EXPECT_TRUE(shown("Canvas/ItemsPanel"));
    back();
    ASSERT_TRUE(shown("Canvas/QuitPanel"));
    click("Canvas/QuitPanel/StayButton");
    EXPECT_FALSE(shown("Canvas/QuitPanel"));
    back();
    ASSERT_TRUE(app_->engine()->system<engine::UiSystem>().click("Canvas/QuitPanel/QuitButton"));
    EXPECT_FALSE(app_->iterate());  // the quit ends the run
    EXPECT_EQ(app_->finish(), 0);
}

}  // namespace
