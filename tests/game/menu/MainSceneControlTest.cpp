/*
 * Drives the menu's handlers directly on a menu built by the fixture, then reads back panels,
 * labels, saved values, the active scene and the log. Saved values and static game state are set
 * before the menu is made, because the menu takes them up as it starts; one frame is then run
 * before a handler is called. Scene loads and payouts take effect in a later frame, so many tests
 * press, run a frame and then look. Tables reset the engine between rows, and state that outlives
 * an engine, such as adverts, sounds and saved values, is reset separately where a row depends on
 * it.
 */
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
using testing_support::MenuParts;
using testing_support::MenuTest;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MainSceneControlTest : public MenuTest {};

TEST_F(MainSceneControlTest, StartShowsSavedValuesLocksAndKeepsTheScreenAwake) {
    PlayerPrefs::SetInt("GameCoins", 1234);
    PlayerPrefs::SetInt("GameDiamonds", 56);
    PlayerPrefs::SetInt("GameHeart", 3);
    PlayerPrefs::SetInt("GameCurrentLevel", 3);
    // A value other than the expected -1, so the check below shows that the menu itself changed
    // it.
    engine::Screen::setSleepTimeout(30);
    auto& m = makeMenu(5);
    m.levels.LocksSprite[0]->setActive(true);  // locks are never hidden by the menu
    frames(1);
    EXPECT_EQ(text(m.topBar.CoinNumber), "1234");
    EXPECT_EQ(text(m.topBar.DiamondNumber), "56");
    EXPECT_EQ(text(m.topBar.HeartNumber), "3");
    // With level 3 reached, levels 4 and 5 show their locks and levels 2 and 3 do not. The first
    // lock shows just because the test switched it on above.
    const bool expected[] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(m.levels.LocksSprite[i]), expected[i]) << "lock " << i + 1;
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    EXPECT_TRUE(shown(m.page.ItemsPanel));
    EXPECT_FALSE(shown(m.page.LevelsPanel));
}

TEST_F(MainSceneControlTest, ComingBackFromAWonLevelOpensTheLevelList) {
    // Set before the menu is made, since the menu reads the flag when it starts and clears it
    // again.
    GameData::IsNext = true;
    auto& m = makeMenu();
    frames(1);
    EXPECT_FALSE(shown(m.page.ItemsPanel));
    EXPECT_TRUE(shown(m.page.LevelsPanel));
    // Once: a reward's refresh of the labels later leaves the home page where the player is.
    EXPECT_FALSE(GameData::IsNext);
    m.levels.HideLevelPanel();
    m.rewards.ShowDailyReward();
    m.rewards.ClickDailyReward();
    EXPECT_TRUE(shown(m.page.ItemsPanel));
    EXPECT_FALSE(shown(m.page.LevelsPanel));
}

TEST_F(MainSceneControlTest, LevelPanelButtonsSwapHomeAndListWithAClick) {
    auto& m = makeMenu();
    frames(1);
    m.levels.ShowLevelPanel();
    EXPECT_TRUE(shown(m.page.LevelsPanel));
    EXPECT_FALSE(shown(m.page.ItemsPanel));
    m.levels.HideLevelPanel();
    EXPECT_FALSE(shown(m.page.LevelsPanel));
    EXPECT_TRUE(shown(m.page.ItemsPanel));
    // One click for opening the list and one for going back.
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MainSceneControlTest, APanelOpenedFromAnotherReplacesIt) {
    // Less than an upgrade costs, which is what sends the player on to the coins panel.
    PlayerPrefs::SetInt("GameCoins", 10);
    auto& m = makeMenu();
    frames(1);
    m.upgrades.ShowUpgradePanel();
    m.upgrades.ClickUpgradeButton();  // too few coins: the coins panel takes the upgrade panel's place
    EXPECT_TRUE(shown(m.page.GetCoinsPanel));
    EXPECT_FALSE(shown(m.page.UpgradePanel));
    m.settings.ShowSettingPanel();
    m.settings.RateUs();
    EXPECT_TRUE(shown(m.page.RatePanel));
    // Adds up the overlays that are open, one for each shown panel. The home page and the level
    // list are left out of the sum because they are the pages behind the overlays.
    int open = 0;
    for (auto* p : {&m.page.SettingPanel, &m.page.DailyReward, &m.page.UpgradePanel, &m.page.NoHeartPanel,
                    &m.page.GetCoinsPanel, &m.page.GetDiamondsPanel, &m.page.RatePanel, &m.page.QuitPanel})
        open += shown(*p);
    EXPECT_EQ(open, 1);
    m.settings.HideRatePanel();
    EXPECT_FALSE(shown(m.page.RatePanel));
}

TEST_F(MainSceneControlTest, BackClosesWhatIsOnTopAndOnTheHomePageAsksToQuit) {
    struct Case {
        const char* name;
        std::function<void(MenuParts&)> open;
        // A pointer to the panel's field, so that a row can name its panel before any menu exists.
        // It is applied to the row's own menu further down.
        engine::Handle<engine::GameObject> MainSceneControl::*closed;
    };
    const Case cases[] = {
        {"settings", [](MenuParts& m) { m.settings.ShowSettingPanel(); }, &MainSceneControl::SettingPanel},
        {"upgrades", [](MenuParts& m) { m.upgrades.ShowUpgradePanel(); }, &MainSceneControl::UpgradePanel},
        {"daily reward", [](MenuParts& m) { m.rewards.ShowDailyReward(); }, &MainSceneControl::DailyReward},
        {"coins", [](MenuParts& m) { m.rewards.ShowGetCoinsPanel(); }, &MainSceneControl::GetCoinsPanel},
        {"diamonds", [](MenuParts& m) { m.rewards.ShowGetDiamondsPanel(); },
         &MainSceneControl::GetDiamondsPanel},
        {"out of hearts", [](MenuParts& m) { m.levels.ShowNoHeartPanel(); }, &MainSceneControl::NoHeartPanel},
        {"thank-you card", [](MenuParts& m) { m.settings.RateUs(); }, &MainSceneControl::RatePanel},
        {"level list", [](MenuParts& m) { m.levels.ShowLevelPanel(); }, &MainSceneControl::LevelsPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = makeMenu();
        frames(1);
        c.open(m);
        // Checked first, or a panel that never opened would pass as one that was closed.
        ASSERT_TRUE(shown(m.page.*c.closed));
        m.page.OnBack();
        EXPECT_FALSE(shown(m.page.*c.closed));
        // One press does one thing: it closes the panel and does not go on to the quit prompt as
        // well.
        EXPECT_FALSE(shown(m.page.QuitPanel));
        EXPECT_TRUE(shown(m.page.ItemsPanel));
        EXPECT_EQ(GameData::GetHeart(), GameData::kMaxHearts) << "closing the hearts card gives no heart";
        resetEngine();
    }
    // A fresh menu with nothing open, where back has nothing to close and so opens the prompt.
    auto& m = makeMenu();
    frames(1);
    m.page.OnBack();
    EXPECT_TRUE(shown(m.page.QuitPanel));
    m.page.OnBack();  // back again: stay
    EXPECT_FALSE(shown(m.page.QuitPanel));
    EXPECT_FALSE(engine::Application::quitRequested());
    // The prompt was closed by the press before, so it is opened once more before quitting through
    // it.
    m.page.OnBack();
    m.page.QuitGame();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The request is held by the application, not by this engine, so it would still stand in later
    // tests.
    engine::Application::clearQuit();
}

// The back key as the game delivers it (to every receiver at once): while an advert covers the
// menu, nothing behind it changes; an advert that cannot be skipped yet keeps playing.
TEST_F(MainSceneControlTest, BackWhileAnAdvertShowsLeavesTheMenuAlone) {
    struct Case {
        const char* name;
        std::function<void(MenuParts&)> open;  // null: the home page as it is
        bool advert;
        bool coinsPanel, quitPanel;  // after the press
    };
    // The rows come in pairs, the same start without and with an advert. On the home page the
    // press opens the quit prompt, and with the prompt open it closes it; under an advert both
    // stay as they were.
    const Case cases[] = {
        {"home page", nullptr, false, false, true},
        {"home page, advert", nullptr, true, false, false},
        {"panel", [](MenuParts& m) { m.rewards.ShowGetCoinsPanel(); }, false, false, false},
        {"panel, advert", [](MenuParts& m) { m.rewards.ShowGetCoinsPanel(); }, true, true, false},
        {"quit prompt", [](MenuParts& m) { m.page.OnBack(); }, false, false, false},
        {"quit prompt, advert", [](MenuParts& m) { m.page.OnBack(); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = menuWithAdverts();
        if (c.open) c.open(m);
        // Shown after the panel is opened, so the advert lies over whatever the row set up.
        if (c.advert) Adverts::local().show(MobileAdsManager::kPlacement);
        frames(1);
        // The call returns how many receivers heard the key. The menu is still told while an
        // advert shows, so it has to decide for itself to ignore the press.
        EXPECT_EQ(platform::sendBack(engine()), c.advert ? 2 : 1) << "the menu and the advert both hear it";
        frames(1);
        EXPECT_EQ(shown(m.page.GetCoinsPanel), c.coinsPanel);
        EXPECT_EQ(shown(m.page.QuitPanel), c.quitPanel);
        EXPECT_TRUE(shown(m.page.ItemsPanel));
        EXPECT_EQ(Adverts::local().isShowing(), c.advert) << "too early to skip";
        resetEngine();
        // The local advert service is not part of the engine. An advert left showing would cover
        // the next row's menu.
        Adverts::resetLocal();
    }
}

// Once the advert may be skipped, back skips it; the page behind stays as it was, and the next
// press is the menu's again.
TEST_F(MainSceneControlTest, BackSkipsAnAdvertThatMayBeSkippedWithoutReachingTheMenu) {
    auto& m = menuWithAdverts();
    m.rewards.ShowGetDiamondsPanel();
    m.rewards.ClickWatchTvDiamond();
    ASSERT_TRUE(Adverts::local().isShowing());
    // Long enough for the advert to become skippable; in the test above, two frames were not.
    seconds(1.1f);
    platform::sendBack(engine());
    // Read before the next frame on purpose. The press ends the advert, the payout comes with the
    // frame after it, and it is the payout that closes the panel. A panel closed here would mean
    // that the menu had used the press too.
    EXPECT_TRUE(shown(m.page.GetDiamondsPanel)) << "not closed by the press";
    frames(1);
    EXPECT_FALSE(Adverts::local().isShowing());
    EXPECT_EQ(GameData::GetDiamonds(), 5) << "a skipped advert still pays";
    EXPECT_FALSE(shown(m.page.GetDiamondsPanel)) << "closed by the payout";
    EXPECT_FALSE(shown(m.page.QuitPanel));
    // With the advert and the panel both gone, the same key reaches the home page and opens the
    // prompt.
    platform::sendBack(engine());
    EXPECT_TRUE(shown(m.page.QuitPanel));
}

TEST_F(MainSceneControlTest, PlayGamesTable) {
    // One press of a level button: the state before it, then what must be true one frame later.
    // The menu is built by hand and not loaded as a scene, so an active scene name of "" means
    // that no load succeeded.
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
    // The order of the checks shows in the hearts. Bad text and numbers outside the list leave all
    // 5, and so does a locked level. A scene that fails to load has already cost one, 5 to 4, and
    // has set the current level. Debug mode opens locked levels but still pays the heart, and it
    // does not get round the checks on the text or the number.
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
        // A known value, so a row that expects 1 afterwards proves that a refused press left the
        // current level alone.
        GameData::CurrentLevelNumber = 1;
        // Starts as true, so the check below proves that PlayGames clears it, even when the press
        // is then refused.
        GameData::IsQuickMode = true;
        auto& m = makeMenu();
        m.levels.IsDebug = c.debug;
        frames(1);
        // Created after the menu's first frame, so the errors counted are those of the press and
        // its load.
        engine::LogCapture log;
        m.levels.PlayGames(c.button);
        frames(1);
        EXPECT_EQ(engine().activeSceneName(), c.loaded);
        EXPECT_EQ(GameData::GetHeart(), c.heartsAfter);
        EXPECT_FALSE(GameData::IsQuickMode);
        EXPECT_EQ(GameData::CurrentLevelNumber, c.levelAfter);
        // The click sounds once for any press, refused or not.
        EXPECT_EQ(clicks(), 1);
        // After a successful load the menu's objects are gone with their scene, so its panel is
        // looked at just when the menu stayed.
        if (!*c.loaded) {
            EXPECT_EQ(shown(m.page.NoHeartPanel), c.noHeartPanel);
        }
        if (*c.logged) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        }
        resetEngine();
        // Each row expects exactly one click, so the sounds of the row before must not be counted
        // again.
        engine::Audio::reset();
    }
}

TEST_F(MainSceneControlTest, QuickPlayIsFreeAndPicksEitherQuickScene) {
    std::set<std::string> seen;
    // No hearts at all, so a quick game that asked for one could not start.
    PlayerPrefs::SetInt("GameHeart", 0);
    GameData::CurrentLevelNumber = 7;
    // The scene is drawn at random. Sixteen fixed seeds give both scenes a chance to come up, and
    // the same draws on each run.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        // Set before the menu is made, so that the new engine starts from this seed.
        config.seed = seed;
        auto& m = makeMenu();
        frames(1);
        m.levels.QuickPlay();
        frames(1);
        seen.insert(engine().activeSceneName());
        EXPECT_TRUE(GameData::IsQuickMode);
        resetEngine();
    }
    // Comparing whole sets also catches a failed load, which would add "" to the names seen.
    EXPECT_EQ(seen, (std::set<std::string>{"QuickScene1", "QuickScene2"}));
    EXPECT_EQ(GameData::GetHeart(), 0);
    // Quick play is not a level of the list, so the number of the last level stays.
    EXPECT_EQ(GameData::CurrentLevelNumber, 7);
}

// The first press starts the load; every later one before the scene goes is ignored, so two
// fingers on one button spend one heart, and a level pressed after quick play spends none.
TEST_F(MainSceneControlTest, PressesWhileALoadIsUnderWayAreIgnored) {
    struct Case {
        const char* name;
        std::function<void(MenuParts&)> presses;
        int hearts;
        std::set<std::string> scenes;
    };
    // Level 4 is reached in all rows, so the second press is turned away because a load is running
    // and not because of a lock. Two presses on levels leave 4 of 5 hearts; quick play first
    // leaves all 5.
    const Case cases[] = {
        {"a level twice",
         [](MenuParts& m) { m.levels.PlayGames("2"), m.levels.PlayGames("2"); },
         4,
         {"Scene2"}},
        {"two levels", [](MenuParts& m) { m.levels.PlayGames("2"), m.levels.PlayGames("4"); }, 4, {"Scene2"}},
        {"quick play, then a level",
         [](MenuParts& m) { m.levels.QuickPlay(), m.levels.PlayGames("2"); },
         5,
         {"QuickScene1", "QuickScene2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have spent a heart; clearing the saved values brings the count back
        // to full.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("GameCurrentLevel", 4);
        auto& m = makeMenu();
        frames(1);
        c.presses(m);
        // Read before the frame runs: the heart is taken at the press, while the scene changes
        // with the next frame.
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
    // Level 1 is open, so it is the missing heart that stops the press and brings up the panel.
    m.levels.PlayGames("1");
    ASSERT_TRUE(shown(m.page.NoHeartPanel));
    m.levels.ClickNoHeartPanel();
    EXPECT_FALSE(shown(m.page.NoHeartPanel));
    EXPECT_EQ(GameData::GetHeart(), 1);
    // The same panel closed by its other button, which must leave the count at 1.
    m.levels.ShowNoHeartPanel();
    m.levels.CloseNoHeartPanel();
    EXPECT_FALSE(shown(m.page.NoHeartPanel));
    EXPECT_EQ(GameData::GetHeart(), 1);
    EXPECT_EQ(clicks(), 1);  // only PlayGames clicks
}

TEST_F(MainSceneControlTest, CountdownHalvesTable) {
    struct Case {
        int seconds;
        const char* text;  // nullptr: both halves keep their previous text
    };
    // Below one hour the halves are minutes and seconds, from 3600 on hours and minutes. So 60 and
    // 3600 both read 01:00, and 3659 drops its 59 seconds. Negative values and a full day or more
    // are refused.
    const Case cases[] = {{0, "00:00"},    {9, "00:09"},     {59, "00:59"},    {60, "01:00"},
                          {61, "01:01"},   {600, "10:00"},   {3599, "59:59"},  {3600, "01:00"},
                          {3659, "01:00"}, {36000, "10:00"}, {86399, "23:59"}, {86400, nullptr},
                          {-1, nullptr},   {-600, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Marker texts: when the value is refused they must come back unchanged along with the
        // false result.
        std::string a = "ab", b = "cd";
        EXPECT_EQ(countdownHalves(c.seconds, a, b), c.text != nullptr);
        EXPECT_EQ(a + ":" + b, c.text ? c.text : "ab:cd");
    }
}

TEST_F(MainSceneControlTest, HeartLabelsFollowTheRefillClockFiveTimesASecond) {
    // A clock that stands still until the test moves it, so the label's seconds are exact.
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    auto& m = makeMenu();
    frames(1);
    // The argument is added to the count, so -1 takes one heart and 5 becomes 4.
    GameData::SetHeart(-1);  // a level started elsewhere: 4 hearts, the wait begins now
    m.topBar.initData();
    // Frame times that are exact in binary keep the 0.2 s throttle away from rounding.
    engine().step(0.125f);
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "");
    // The first step, 0.125 s, is short of the 0.2 s throttle and the label stays empty. The
    // second brings the sum to 0.25 s and the update runs.
    engine().step(0.125f);
    EXPECT_EQ(text(m.topBar.HeartNumber), "4");
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "05:00");

    // One heart takes 300 s here. After 100 s there are 200 left, which is 3 minutes and 20
    // seconds.
    WallClock::advance(100);
    // From here a step is 0.25 s, longer than the throttle, so one step is one update.
    engine().step(0.25f);
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "03:20");

    // Due: the update that refills keeps the text, the next shows the full count and FULL.
    WallClock::advance(200);
    engine().step(0.25f);
    EXPECT_EQ(GameData::GetHeart(), 5);
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "03:20");
    engine().step(0.25f);
    EXPECT_EQ(text(m.topBar.HeartNumber), "5");
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "FULL");
    // A marker to show that once FULL is written the label is left alone, through eight more
    // updates.
    m.topBar.HeartTimeNumber->setText("untouched");
    engine().runFrames(8, 0.25f);
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "untouched");
}

TEST_F(MainSceneControlTest, LongRefillShowsHoursAndMinutes) {
    // Five missing hearts at 120 minutes each make 600 minutes, or 36 000 s. That is over an hour,
    // so the label changes to hours and minutes.
    GameData::every_heart_time = 120;
    PlayerPrefs::SetInt("GameHeart", 0);
    // The wait begins at this saved stamp, so it is set to now for the whole time to be still
    // ahead.
    PlayerPrefs::SetString("HeartTime", formatClockText(clockStampNow()));
    auto& m = makeMenu();
    // Enough frames to get past the 0.2 s throttle; after a single one the label would not be
    // written yet.
    frames(13);
    EXPECT_EQ(text(m.topBar.HeartTimeNumber), "10:00");  // 36 000 s: ten hours
}

TEST_F(MainSceneControlTest, SoundSwitchClicksOnlyWhenTurningSoundOn) {
    auto& m = makeMenu();
    frames(1);
    // The saved value 1 means off, and 0 means on. Button 0 is the picture for on and button 1 the
    // one for off. The switch is changed before the click is tried, so turning sound off is silent
    // and turning it on is heard.
    m.settings.SetAudio();
    EXPECT_EQ(GameData::GetAudio(), 1);
    EXPECT_FALSE(shown(m.settings.AudioButton[0]));
    EXPECT_TRUE(shown(m.settings.AudioButton[1]));
    EXPECT_EQ(clicks(), 0);
    m.settings.ShowSettingPanel();  // sound off: handlers are silent
    EXPECT_EQ(clicks(), 0);
    m.settings.SetAudio();
    EXPECT_EQ(GameData::GetAudio(), 0);
    EXPECT_TRUE(shown(m.settings.AudioButton[0]));
    EXPECT_FALSE(shown(m.settings.AudioButton[1]));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(MainSceneControlTest, MusicSwitchPausesAndReplaysTheMenuMusic) {
    auto& m = makeMenu();
    frames(1);
    // Playing to begin with, or the pause below would prove nothing.
    ASSERT_TRUE(m.settings.AudioMusic->isPlaying());
    m.settings.SetMusic();
    EXPECT_EQ(GameData::GetMusic(), 1);
    EXPECT_FALSE(m.settings.AudioMusic->isPlaying());
    EXPECT_FALSE(shown(m.settings.MusicButton[0]));
    EXPECT_TRUE(shown(m.settings.MusicButton[1]));
    m.settings.SetMusic();
    EXPECT_EQ(GameData::GetMusic(), 0);
    EXPECT_TRUE(m.settings.AudioMusic->isPlaying());
    EXPECT_TRUE(shown(m.settings.MusicButton[0]));
    EXPECT_EQ(clicks(), 2);  // before each switch, with sound on
}

TEST_F(MainSceneControlTest, SavedSwitchesAreShownAtStart) {
    // Saved before the menu is made, so the switches and the music must follow the saved values
    // with no press at all.
    GameData::SetAudio(1);
    GameData::SetMusic(1);
    auto& m = makeMenu();
    frames(1);
    EXPECT_FALSE(shown(m.settings.AudioButton[0]));
    EXPECT_TRUE(shown(m.settings.AudioButton[1]));
    EXPECT_FALSE(shown(m.settings.MusicButton[0]));
    EXPECT_TRUE(shown(m.settings.MusicButton[1]));
    EXPECT_FALSE(m.settings.AudioMusic->isPlaying());
    // Any handler that normally clicks will do here; with sound saved as off it must stay silent.
    m.settings.RateUs();
    EXPECT_EQ(clicks(), 0);
}

}  // namespace
}  // namespace dragon
