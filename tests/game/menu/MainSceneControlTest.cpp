#include <functional>
#include <set>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/menu/CountdownText.h"
#include "game/state/ClockText.h"
#include "platform/input/InputFeed.h"

namespace dragon {
namespace {

using platform::Adverts;
using platform::PlayerPrefs;
using platform::WallClock;
using testing_support::at;
using testing_support::MenuTest;

class MainSceneControlTest : public MenuTest {};

TEST_F(MainSceneControlTest, StartShowsSavedValuesLocksAndKeepsTheScreenAwake) {
    PlayerPrefs::SetInt("GameCoins", 1234);
    PlayerPrefs::SetInt("GameDiamonds", 56);
    PlayerPrefs::SetInt("GameHeart", 3);
    PlayerPrefs::SetInt("GameCurrentLevel", 3);
    engine::Screen::setSleepTimeout(30);
    auto& m = makeMenu(5);
    m.LocksSprite[0]->setActive(true);  // locks are never hidden by the menu
    frames(1);
    EXPECT_EQ(text(m.CoinNumber), "1234");
    EXPECT_EQ(text(m.DiamondNumber), "56");
    EXPECT_EQ(text(m.HeartNumber), "3");
    const bool expected[] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(m.LocksSprite[i]), expected[i]) << "lock " << i + 1;
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    EXPECT_TRUE(shown(m.ItemsPanel));
    EXPECT_FALSE(shown(m.LevelsPanel));
}

TEST_F(MainSceneControlTest, ComingBackFromAWonLevelOpensTheLevelList) {
    GameData::IsNext = true;
    auto& m = makeMenu();
    frames(1);
    EXPECT_FALSE(shown(m.ItemsPanel));
    EXPECT_TRUE(shown(m.LevelsPanel));
    // Once: a reward's refresh of the labels later leaves the home page where the player is.
    EXPECT_FALSE(GameData::IsNext);
    m.HideLevelPanel();
    m.ShowDailyReward();
    m.ClickDailyReward();
    EXPECT_TRUE(shown(m.ItemsPanel));
    EXPECT_FALSE(shown(m.LevelsPanel));
}

TEST_F(MainSceneControlTest, LevelPanelButtonsSwapHomeAndListWithAClick) {
    auto& m = makeMenu();
    frames(1);
    m.ShowLevelPanel();
    EXPECT_TRUE(shown(m.LevelsPanel));
    EXPECT_FALSE(shown(m.ItemsPanel));
    m.HideLevelPanel();
    EXPECT_FALSE(shown(m.LevelsPanel));
    EXPECT_TRUE(shown(m.ItemsPanel));
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MainSceneControlTest, APanelOpenedFromAnotherReplacesIt) {
    PlayerPrefs::SetInt("GameCoins", 10);
    auto& m = makeMenu();
    frames(1);
    m.ShowUpgradePanel();
    m.ClickUpgradeButton();  // too few coins: the coins panel takes the upgrade panel's place
    EXPECT_TRUE(shown(m.GetCoinsPanel));
    EXPECT_FALSE(shown(m.UpgradePanel));
    m.ShowSettingPanel();
    m.RateUs();
    EXPECT_TRUE(shown(m.RatePanel));
    int open = 0;
    for (auto* p : {&m.SettingPanel, &m.DailyReward, &m.UpgradePanel, &m.NoHeartPanel, &m.GetCoinsPanel,
                    &m.GetDiamondsPanel, &m.RatePanel, &m.QuitPanel})
        open += shown(*p);
    EXPECT_EQ(open, 1);
    m.HideRatePanel();
    EXPECT_FALSE(shown(m.RatePanel));
}

TEST_F(MainSceneControlTest, BackClosesWhatIsOnTopAndOnTheHomePageAsksToQuit) {
    struct Case {
        const char* name;
        void (MainSceneControl::*open)();  // null: the home page as it is
        engine::Handle<engine::GameObject> MainSceneControl::*closed;
    };
    const Case cases[] = {
        {"settings", &MainSceneControl::ShowSettingPanel, &MainSceneControl::SettingPanel},
        {"upgrades", &MainSceneControl::ShowUpgradePanel, &MainSceneControl::UpgradePanel},
        {"daily reward", &MainSceneControl::ShowDailyReward, &MainSceneControl::DailyReward},
        {"coins", &MainSceneControl::ShowGetCoinsPanel, &MainSceneControl::GetCoinsPanel},
        {"diamonds", &MainSceneControl::ShowGetDiamondsPanel, &MainSceneControl::GetDiamondsPanel},
        {"out of hearts", &MainSceneControl::ShowNoHeartPanel, &MainSceneControl::NoHeartPanel},
        {"thank-you card", &MainSceneControl::RateUs, &MainSceneControl::RatePanel},
        {"level list", &MainSceneControl::ShowLevelPanel, &MainSceneControl::LevelsPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = makeMenu();
        frames(1);
        (m.*c.open)();
        ASSERT_TRUE(shown(m.*c.closed));
        m.OnBack();
        EXPECT_FALSE(shown(m.*c.closed));
        EXPECT_FALSE(shown(m.QuitPanel));
        EXPECT_TRUE(shown(m.ItemsPanel));
        EXPECT_EQ(GameData::GetHeart(), GameData::kMaxHearts) << "closing the hearts card gives no heart";
        resetEngine();
    }
    auto& m = makeMenu();
    frames(1);
    m.OnBack();
    EXPECT_TRUE(shown(m.QuitPanel));
    m.OnBack();  // back again: stay
    EXPECT_FALSE(shown(m.QuitPanel));
    EXPECT_FALSE(engine::Application::quitRequested());
    m.OnBack();
    m.QuitGame();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::clearQuit();
}

// The back key as the game delivers it (to every receiver at once): while an advert covers the
// menu, nothing behind it changes; an advert that cannot be skipped yet keeps playing.
TEST_F(MainSceneControlTest, BackWhileAnAdvertShowsLeavesTheMenuAlone) {
    struct Case {
        const char* name;
        void (MainSceneControl::*open)();  // null: the home page as it is
        bool advert;
        bool coinsPanel, quitPanel;  // after the press
    };
    const Case cases[] = {
        {"home page", nullptr, false, false, true},
        {"home page, advert", nullptr, true, false, false},
        {"panel", &MainSceneControl::ShowGetCoinsPanel, false, false, false},
        {"panel, advert", &MainSceneControl::ShowGetCoinsPanel, true, true, false},
        {"quit prompt", &MainSceneControl::OnBack, false, false, false},
        {"quit prompt, advert", &MainSceneControl::OnBack, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = menuWithAdverts();
        if (c.open) (m.*c.open)();
        if (c.advert) Adverts::local().show(MobileAdsManager::kPlacement);
        frames(1);
        EXPECT_EQ(platform::sendBack(engine()), c.advert ? 2 : 1) << "the menu and the advert both hear it";
        frames(1);
        EXPECT_EQ(shown(m.GetCoinsPanel), c.coinsPanel);
        EXPECT_EQ(shown(m.QuitPanel), c.quitPanel);
        EXPECT_TRUE(shown(m.ItemsPanel));
        EXPECT_EQ(Adverts::local().isShowing(), c.advert) << "too early to skip";
        resetEngine();
        Adverts::resetLocal();
    }
}

// Once the advert may be skipped, back skips it; the page behind stays as it was, and the next
// press is the menu's again.
TEST_F(MainSceneControlTest, BackSkipsAnAdvertThatMayBeSkippedWithoutReachingTheMenu) {
    auto& m = menuWithAdverts();
    m.ShowGetDiamondsPanel();
    m.ClickWatchTvDiamond();
    ASSERT_TRUE(Adverts::local().isShowing());
    seconds(1.1f);
    platform::sendBack(engine());
    EXPECT_TRUE(shown(m.GetDiamondsPanel)) << "not closed by the press";
    frames(1);
    EXPECT_FALSE(Adverts::local().isShowing());
    EXPECT_EQ(GameData::GetDiamonds(), 5) << "a skipped advert still pays";
    EXPECT_FALSE(shown(m.GetDiamondsPanel)) << "closed by the payout";
    EXPECT_FALSE(shown(m.QuitPanel));
    platform::sendBack(engine());
    EXPECT_TRUE(shown(m.QuitPanel));
}

TEST_F(MainSceneControlTest, PlayGamesTable) {
    struct Case {
        const char* name;
        const char* button;
        int unlocked;
        int hearts;
        bool debug;
        const char* loaded;  // scene active after the frame; "" = the menu stays
        int heartsAfter;
        bool noHeartPanel;
        int levelAfter;      // GameData::CurrentLevelNumber
        const char* logged;  // error fragment, "" = none
    };
    const Case cases[] = {
        {"locked level", "4", 3, 5, false, "", 5, false, 1, ""},
        {"locked level in debug", "4", 3, 5, true, "Scene4", 4, false, 4, ""},
        {"no hearts", "2", 3, 0, false, "", 0, true, 1, ""},
        {"last heart", "2", 3, 1, false, "Scene2", 0, false, 2, ""},
        {"level not shipped yet: the engine says so", "3", 3, 5, false, "", 4, false, 3, "'Scene3'"},
        {"button text not a number", "two", 3, 5, false, "", 5, false, 1, "\"two\""},
        {"button text that looks like a path", "../Scene2", 3, 5, true, "", 5, false, 1, "\"../Scene2\""},
        {"number with trailing text", "2 ", 3, 5, true, "", 5, false, 1, "\"2 \""},
        // A number the level list has no level for is refused before a heart is spent.
        {"level 0", "0", 3, 5, false, "", 5, false, 1, "level 0 is not in the level list"},
        {"negative level", "-1", 3, 5, false, "", 5, false, 1, "level -1 is not in the level list"},
        {"past the list's end", "11", 3, 5, true, "", 5, false, 1, "level 11 is not in the level list"},
        {"leading zeros are the same number", "02", 3, 5, false, "Scene2", 4, false, 2, ""},
        {"too large for a number", "99999999999", 3, 5, true, "", 5, false, 1, "\"99999999999\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("GameCurrentLevel", c.unlocked);
        PlayerPrefs::SetInt("GameHeart", c.hearts);
        GameData::CurrentLevelNumber = 1;
        GameData::IsQuickMode = true;
        auto& m = makeMenu();
        m.IsDebug = c.debug;
        frames(1);
        engine::LogCapture log;
        m.PlayGames(c.button);
        frames(1);
        EXPECT_EQ(engine().activeSceneName(), c.loaded);
        EXPECT_EQ(GameData::GetHeart(), c.heartsAfter);
        EXPECT_FALSE(GameData::IsQuickMode);
        EXPECT_EQ(GameData::CurrentLevelNumber, c.levelAfter);
        EXPECT_EQ(clicks(), 1);
        if (!*c.loaded) {
            EXPECT_EQ(shown(m.NoHeartPanel), c.noHeartPanel);
        }
        if (*c.logged) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        }
        resetEngine();
        engine::Audio::reset();
    }
}

TEST_F(MainSceneControlTest, QuickPlayIsFreeAndPicksEitherQuickScene) {
    std::set<std::string> seen;
    PlayerPrefs::SetInt("GameHeart", 0);
    GameData::CurrentLevelNumber = 7;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        config.seed = seed;
        auto& m = makeMenu();
        frames(1);
        m.QuickPlay();
        frames(1);
        seen.insert(engine().activeSceneName());
        EXPECT_TRUE(GameData::IsQuickMode);
        resetEngine();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"QuickScene1", "QuickScene2"}));
    EXPECT_EQ(GameData::GetHeart(), 0);
    EXPECT_EQ(GameData::CurrentLevelNumber, 7);
}

// The first press starts the load; every later one before the scene goes is ignored, so two
// fingers on one button spend one heart, and a level pressed after quick play spends none.
TEST_F(MainSceneControlTest, PressesWhileALoadIsUnderWayAreIgnored) {
    struct Case {
        const char* name;
        std::function<void(MainSceneControl&)> presses;
        int hearts;
        std::set<std::string> scenes;
    };
    const Case cases[] = {
        {"a level twice", [](MainSceneControl& m) { m.PlayGames("2"), m.PlayGames("2"); }, 4, {"Scene2"}},
        {"two levels", [](MainSceneControl& m) { m.PlayGames("2"), m.PlayGames("4"); }, 4, {"Scene2"}},
        {"quick play, then a level",
         [](MainSceneControl& m) { m.QuickPlay(), m.PlayGames("2"); },
         5,
         {"QuickScene1", "QuickScene2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("GameCurrentLevel", 4);
        auto& m = makeMenu();
        frames(1);
        c.presses(m);
        EXPECT_EQ(GameData::GetHeart(), c.hearts);
        frames(1);
        EXPECT_EQ(c.scenes.count(engine().activeSceneName()), 1u) << engine().activeSceneName();
        resetEngine();
    }
}

TEST_F(MainSceneControlTest, NoHeartPanelGivesOneHeartWithoutAnAdvert) {
    PlayerPrefs::SetInt("GameHeart", 0);
    auto& m = makeMenu();
    frames(1);
    m.PlayGames("1");
    ASSERT_TRUE(shown(m.NoHeartPanel));
    m.ClickNoHeartPanel();
    EXPECT_FALSE(shown(m.NoHeartPanel));
    EXPECT_EQ(GameData::GetHeart(), 1);
    m.ShowNoHeartPanel();
    m.CloseNoHeartPanel();
    EXPECT_FALSE(shown(m.NoHeartPanel));
    EXPECT_EQ(GameData::GetHeart(), 1);
    EXPECT_EQ(clicks(), 1);  // only PlayGames clicks
}

TEST_F(MainSceneControlTest, CountdownHalvesTable) {
    struct Case {
        int seconds;
        const char* text;  // nullptr: both halves keep their previous text
    };
    const Case cases[] = {{0, "00:00"},    {9, "00:09"},     {59, "00:59"},    {60, "01:00"},
                          {61, "01:01"},   {600, "10:00"},   {3599, "59:59"},  {3600, "01:00"},
                          {3659, "01:00"}, {36000, "10:00"}, {86399, "23:59"}, {86400, nullptr},
                          {-1, nullptr},   {-600, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::string a = "ab", b = "cd";
        EXPECT_EQ(countdownHalves(c.seconds, a, b), c.text != nullptr);
        EXPECT_EQ(a + ":" + b, c.text ? c.text : "ab:cd");
    }
}

TEST_F(MainSceneControlTest, HeartLabelsFollowTheRefillClockFiveTimesASecond) {
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    auto& m = makeMenu();
    frames(1);
    GameData::SetHeart(-1);  // a level started elsewhere: 4 hearts, the wait begins now
    m.initData();
    // Frame times that are exact in binary keep the 0.2 s throttle away from rounding.
    engine().step(0.125f);
    EXPECT_EQ(text(m.HeartTimeNumber), "");
    engine().step(0.125f);
    EXPECT_EQ(text(m.HeartNumber), "4");
    EXPECT_EQ(text(m.HeartTimeNumber), "05:00");

    WallClock::advance(100);
    engine().step(0.25f);
    EXPECT_EQ(text(m.HeartTimeNumber), "03:20");

    // Due: the update that refills keeps the text, the next shows the full count and FULL.
    WallClock::advance(200);
    engine().step(0.25f);
    EXPECT_EQ(GameData::GetHeart(), 5);
    EXPECT_EQ(text(m.HeartTimeNumber), "03:20");
    engine().step(0.25f);
    EXPECT_EQ(text(m.HeartNumber), "5");
    EXPECT_EQ(text(m.HeartTimeNumber), "FULL");
    m.HeartTimeNumber->setText("untouched");
    engine().runFrames(8, 0.25f);
    EXPECT_EQ(text(m.HeartTimeNumber), "untouched");
}

TEST_F(MainSceneControlTest, LongRefillShowsHoursAndMinutes) {
    GameData::every_heart_time = 120;
    PlayerPrefs::SetInt("GameHeart", 0);
    PlayerPrefs::SetString("HeartTime", formatClockText(clockStampNow()));
    auto& m = makeMenu();
    frames(13);
    EXPECT_EQ(text(m.HeartTimeNumber), "10:00");  // 36 000 s: ten hours
}

TEST_F(MainSceneControlTest, SoundSwitchClicksOnlyWhenTurningSoundOn) {
    auto& m = makeMenu();
    frames(1);
    m.SetAudio();
    EXPECT_EQ(GameData::GetAudio(), 1);
    EXPECT_FALSE(shown(m.AudioButton[0]));
    EXPECT_TRUE(shown(m.AudioButton[1]));
    EXPECT_EQ(clicks(), 0);
    m.ShowSettingPanel();  // sound off: handlers are silent
    EXPECT_EQ(clicks(), 0);
    m.SetAudio();
    EXPECT_EQ(GameData::GetAudio(), 0);
    EXPECT_TRUE(shown(m.AudioButton[0]));
    EXPECT_FALSE(shown(m.AudioButton[1]));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(MainSceneControlTest, MusicSwitchPausesAndReplaysTheMenuMusic) {
    auto& m = makeMenu();
    frames(1);
    ASSERT_TRUE(m.AudioMusic->isPlaying());
    m.SetMusic();
    EXPECT_EQ(GameData::GetMusic(), 1);
    EXPECT_FALSE(m.AudioMusic->isPlaying());
    EXPECT_FALSE(shown(m.MusicButton[0]));
    EXPECT_TRUE(shown(m.MusicButton[1]));
    m.SetMusic();
    EXPECT_EQ(GameData::GetMusic(), 0);
    EXPECT_TRUE(m.AudioMusic->isPlaying());
    EXPECT_TRUE(shown(m.MusicButton[0]));
    EXPECT_EQ(clicks(), 2);  // before each switch, with sound on
}

TEST_F(MainSceneControlTest, SavedSwitchesAreShownAtStart) {
    GameData::SetAudio(1);
    GameData::SetMusic(1);
    auto& m = makeMenu();
    frames(1);
    EXPECT_FALSE(shown(m.AudioButton[0]));
    EXPECT_TRUE(shown(m.AudioButton[1]));
    EXPECT_FALSE(shown(m.MusicButton[0]));
    EXPECT_TRUE(shown(m.MusicButton[1]));
    EXPECT_FALSE(m.AudioMusic->isPlaying());
    m.RateUs();
    EXPECT_EQ(clicks(), 0);
}

}  // namespace
}  // namespace dragon
