/*
 * Plays the upgrade, daily reward and advert buttons of the menu and checks what they do to the
 * saved balances, the labels, the panels and the click count. Balances are written through
 * PlayerPrefs and read back through GameData. An advert button sets one of the flags CoinAds,
 * DiamondAds or RewardAds when a video starts, and the later result pays according to that flag,
 * so the advert tests have to let time pass between the press and the check.
 */
#include <functional>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/MobileAdsManager.h"
#include "platform/services/AdvertLocal.h"

namespace dragon {
namespace {

using platform::AdvertResult;
using platform::Adverts;
using platform::PlayerPrefs;
using testing_support::MenuParts;
using testing_support::MenuTest;

class RewardsTest : public MenuTest {
protected:
    struct Labels {
        std::string health, attack, price, level;
        bool operator==(const Labels&) const = default;
    };
    // Reads through the menu pointer, so makeMenu must have run first.
    Labels labels() const {
        return {text(menu->upgrades.PlayerHealth), text(menu->upgrades.PlayerAttack),
                text(menu->upgrades.PlayerUpCoins), text(menu->upgrades.PlayerLevelNumber)};
    }
    // Writes the saved level directly, without a range check, which is how the tests reach levels
    // such as 90 that the upgrade button does not sell.
    void setLevel(int level) { PlayerPrefs::SetInt("PlayerLevel1", level); }
};

TEST_F(RewardsTest, UpgradePanelShowsTheDragonLevelsNumbers) {
    struct Case {
        int level;
        Labels shown;
    };
    // Health is 30 + 5 per level, attack 5 + 1 per level and the price 1050 + 50 per level, so
    // level 14 gives 100, 19 and 1750. From level 15 on the price reads Max, while health and
    // attack keep growing with the saved level.
    const Case cases[] = {{1, {"35", "6", "1100", "1"}},
                          {14, {"100", "19", "1750", "14"}},
                          {15, {"105", "20", "Max", "15"}},
                          {90, {"480", "95", "Max", "90"}}};
    auto& m = makeMenu();
    frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The level changes after the menu has started, so each ShowUpgradePanel call has to read
        // it afresh.
        setLevel(c.level);
        m.upgrades.ShowUpgradePanel();
        EXPECT_TRUE(shown(m.page.UpgradePanel));
        EXPECT_EQ(labels(), c.shown);
    }
    m.upgrades.HideUpgradePanel();
    EXPECT_FALSE(shown(m.page.UpgradePanel));
}

TEST_F(RewardsTest, UpgradeTable) {
    struct Case {
        const char* name;
        int level;
        int coins;
        int coinsAfter;
        int levelAfter;
        Labels after;  // labels once the press is done
        bool coinsPanel;
    };
    // A sale takes the price of the current level and then shows the next one: level 14 with 2000
    // coins pays 1750, keeps 250 and shows Max. Having exactly the price, 1300 at level 5, is
    // enough. From level 15 on nothing is taken and the coins panel stays shut, however many coins
    // there are.
    const Case cases[] = {
        {"level 1 with 1200 coins", 1, 1200, 100, 2, {"40", "7", "1150", "2"}, false},
        {"level 2 with 100 coins opens the coins panel",
         2,
         100,
         100,
         2,
         {"before", "before", "before", "before"},
         true},
        {"level 14 with 2000 coins reaches the maximum",
         14,
         2000,
         250,
         15,
         {"105", "20", "Max", "15"},
         false},
        {"exactly the price", 5, 1300, 0, 6, {"60", "11", "1350", "6"}, false},
        {"level 15 has nothing more to sell",
         15,
         5000,
         5000,
         15,
         {"before", "before", "before", "before"},
         false},
        {"a level past the top from an old save",
         90,
         5000,
         5000,
         90,
         {"before", "before", "before", "before"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLevel(c.level);
        PlayerPrefs::SetInt("GameCoins", c.coins);
        auto& m = makeMenu();
        frames(1);
        // Overwrites what the labels showed at the start, so the text tells whether the press
        // refreshed them: a refused press must leave this marker in place.
        for (auto* l : {&m.upgrades.PlayerHealth, &m.upgrades.PlayerAttack, &m.upgrades.PlayerUpCoins,
                        &m.upgrades.PlayerLevelNumber})
            (*l)->setText("before");
        m.upgrades.ClickUpgradeButton();
        EXPECT_EQ(GameData::GetCoins(), c.coinsAfter);
        EXPECT_EQ(GameData::GetPlayerLevel(), c.levelAfter);
        EXPECT_EQ(labels(), c.after);
        EXPECT_EQ(shown(m.page.GetCoinsPanel), c.coinsPanel);
        // The top bar is compared only after a sale, since only then does the press have to update
        // it.
        if (!c.coinsPanel && c.levelAfter != c.level) {
            EXPECT_EQ(text(m.topBar.CoinNumber), std::to_string(c.coinsAfter));
        }
        // The press itself is silent; only the coins panel it may open clicks.
        EXPECT_EQ(clicks(), c.coinsPanel ? 1 : 0);
        // Each case builds its own menu and expects its own click count, so both the engine and
        // the recorded sounds start over.
        resetEngine();
        engine::Audio::reset();
    }
}

TEST_F(RewardsTest, TwoUpgradesFromLevelOneCostWhatTheFirstLeaves) {
    setLevel(1);
    PlayerPrefs::SetInt("GameCoins", 1200);
    auto& m = makeMenu();
    frames(1);
    m.upgrades.ClickUpgradeButton();
    // The first upgrade costs 1100 and leaves 100. Level 2 asks 1150, so this press buys nothing
    // and opens the coins panel.
    m.upgrades.ClickUpgradeButton();
    EXPECT_EQ(GameData::GetCoins(), 100);
    EXPECT_EQ(GameData::GetPlayerLevel(), 2);
    EXPECT_TRUE(shown(m.page.GetCoinsPanel));
}

TEST_F(RewardsTest, PlainDailyClaimPaysAndClosesWithTwoClicks) {
    PlayerPrefs::SetInt("GameCoins", 10);
    auto& m = makeMenu();
    frames(1);
    m.rewards.ShowDailyReward();
    ASSERT_TRUE(shown(m.page.DailyReward));
    // Taken after the panel has opened, so a click made by opening it is not counted with the two
    // from the claim.
    const int before = clicks();
    m.rewards.ClickDailyReward();
    // The claim adds 50 coins to the 10 already saved, plus 2 diamonds and 1 syrup on top of the 5
    // a new save starts with.
    EXPECT_EQ(GameData::GetCoins(), 60);
    EXPECT_EQ(GameData::GetDiamonds(), 2);
    EXPECT_EQ(GameData::GetHealthSyrup(), 6);
    EXPECT_EQ(text(m.topBar.CoinNumber), "60");
    EXPECT_EQ(text(m.topBar.DiamondNumber), "2");
    EXPECT_FALSE(shown(m.page.DailyReward));
    EXPECT_EQ(clicks() - before, 2);
}

// Doubling pays 100 coins and 4 diamonds, twice the plain claim, but no syrup. The flags must all
// be down afterwards, or the next result would pay again for an old press.
TEST_F(RewardsTest, EachAdvertButtonPaysItsOwnPurposeEvenWhenSkipped) {
    struct Case {
        const char* name;
        std::function<void(MenuParts&)> open, press;
        std::function<engine::GameObject*(MenuParts&)> panel;
        int coins, diamonds, syrups;
    };
    const Case cases[] = {
        {"coins panel", [](MenuParts& m) { m.rewards.ShowGetCoinsPanel(); },
         [](MenuParts& m) { m.rewards.ClickWatchTvCoins(); },
         [](MenuParts& m) { return m.page.GetCoinsPanel.get(); }, 50, 0, 0},
        {"diamonds panel", [](MenuParts& m) { m.rewards.ShowGetDiamondsPanel(); },
         [](MenuParts& m) { m.rewards.ClickWatchTvDiamond(); },
         [](MenuParts& m) { return m.page.GetDiamondsPanel.get(); }, 0, 5, 0},
        {"doubled daily reward", [](MenuParts& m) { m.rewards.ShowDailyReward(); },
         [](MenuParts& m) { m.rewards.DoubleDailyReward(); },
         [](MenuParts& m) { return m.page.DailyReward.get(); }, 100, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Adverts::resetLocal();
        // Wipes the balances of the case before, so the expected amounts are totals: 0 coins, 0
        // diamonds and 5 syrups to begin with.
        PlayerPrefs::DeleteAll();
        auto& m = menuWithAdverts();
        c.open(m);
        c.press(m);
        ASSERT_TRUE(Adverts::local().isShowing());
        // Just past the 1 s after which the advert can be skipped, and well before its end at 4 s,
        // so the result really comes from the skip.
        seconds(1.2f);
        ASSERT_TRUE(engine().system<engine::UiSystem>().click("AdvertOverlay/Card/SkipButton"));
        // A few more frames let the result reach the menu before the balances are read.
        seconds(0.1f);
        EXPECT_EQ(GameData::GetCoins(), c.coins);
        EXPECT_EQ(GameData::GetDiamonds(), c.diamonds);
        EXPECT_EQ(GameData::GetHealthSyrup(), 5 + c.syrups);
        EXPECT_EQ(text(m.topBar.CoinNumber), std::to_string(c.coins));
        EXPECT_EQ(text(m.topBar.DiamondNumber), std::to_string(c.diamonds));
        EXPECT_FALSE(c.panel(m)->activeSelf());
        EXPECT_FALSE(m.rewards.RewardAds || m.rewards.DiamondAds || m.rewards.CoinAds);
        resetEngine();
    }
}

TEST_F(RewardsTest, ButtonPressedWhileNoAdvertIsReadySetsNoPurpose) {
    auto& m = menuWithAdverts();
    m.rewards.ClickWatchTvDiamond();  // this one plays
    ASSERT_TRUE(Adverts::local().isShowing());
    m.rewards.ShowGetCoinsPanel();
    // If this press set CoinAds, the end of the diamond video would also pay 50 coins and close
    // the coins panel.
    m.rewards.ClickWatchTvCoins();  // not ready while another shows
    EXPECT_FALSE(m.rewards.CoinAds);
    seconds(4.2f);  // watched to the end
    EXPECT_EQ(GameData::GetDiamonds(), 5);
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_TRUE(shown(m.page.GetCoinsPanel));
}

// Takes noticeSeconds as the unit: presses come at 0 and 0.75, checks at 1.5 and 2. At 1.5 the
// first press alone would have let the note go, and the second holds it until 1.75, so it is gone
// at 2.
TEST_F(RewardsTest, WithoutAManagerAdvertButtonsClickAndSayTheVideoIsNotReady) {
    auto& m = makeMenu();
    frames(1);
    m.rewards.ClickWatchTvCoins();
    EXPECT_TRUE(shown(m.page.AdvertNotReady));
    seconds(m.rewards.noticeSeconds * 0.75f);
    m.rewards.DoubleDailyReward();  // a second press keeps the note up for its own while
    seconds(m.rewards.noticeSeconds * 0.75f);
    EXPECT_TRUE(shown(m.page.AdvertNotReady));
    seconds(m.rewards.noticeSeconds * 0.5f);
    EXPECT_FALSE(shown(m.page.AdvertNotReady));
    EXPECT_FALSE(m.rewards.CoinAds || m.rewards.RewardAds);
    EXPECT_FALSE(Adverts::local().isShowing());
    EXPECT_EQ(clicks(), 2);
}

TEST_F(RewardsTest, FailedAdvertStillPaysAndBothListenersWarn) {
    auto& m = menuWithAdverts();
    m.rewards.ShowGetCoinsPanel();
    m.rewards.CoinAds = true;  // as a press would leave it
    engine::LogCapture log;
    // Both listeners are called by hand, in place of a service reporting a failure, and each must
    // log its own warning.
    m.rewards.onAdvertFinish("video", AdvertResult::Failed);
    MobileAdsManager::Instance()->onAdvertFinish("video", AdvertResult::Failed);
    EXPECT_EQ(GameData::GetCoins(), 50);
    EXPECT_FALSE(shown(m.page.GetCoinsPanel));
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings +=
            line.level == engine::LogLevel::Warning && line.text == "The ad did not finish due to an error.";
    EXPECT_EQ(warnings, 2);
}

TEST_F(RewardsTest, TheMenuStopsListeningWhenItGoes) {
    auto& m = menuWithAdverts();
    m.rewards.ClickWatchTvCoins();
    // All menu components sit on this object, so the rewards part goes with it, while the advert
    // manager lives on another object and the video plays on. From here m must not be used.
    engine().destroy(&m.page.gameObject());
    seconds(4.2f);  // the result arrives after the menu has gone
    EXPECT_EQ(GameData::GetCoins(), 0);
}

}  // namespace
}  // namespace dragon
