// The board-levels mode across scene loads: the goal flow, the level and gold carried over, the
// restart to level 1, the wait before a level in which a missing player is no game over, double
// clicks, pause, and the way back to the title; settings that cannot build a floor start no mode.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/modes/BoardModesFixture.h"
#include "game/tiles/modes/Game2.h"
#include "game/tiles/modes/TileTitle.h"
#include "game/tiles/patterns/BoardManager.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix::testing_support {
namespace {

// Each test begins with the Game2 scene running and its start menu up. Tests drive the mode by
// direct calls or by clicks on the interface, then read the outcome from labels, panel heights and
// the builder. The mode outlives a level change while the scene around it is loaded anew, so look
// scene objects up again after a reload, as the accessors below do, instead of keeping pointers to
// them.
class Game2Test : public BoardModesTest {
protected:
    void SetUp() override {
        BoardModesTest::SetUp();
        basicCatalogue(1, 4, 1);
        // The title scene holds a marker and no camera, so a camera found after going back can
        // only be one left over from the mode's scene.
        writeScene("Title", R"({"objects": [{"name": "TitleMarker"}]})");
        // Game2 sits on the camera object, so the two live and go together. MenuPanel and GameOver
        // start at local y -800, their hidden place; the mode shows a panel by moving it to 0, and
        // the tests read that height. The Title button is placed 200 below Restart, so the two 100
        // x 100 rectangles do not overlap.
        writeScene("Game2", R"({"orientation": "portrait", "objects": [)" +
                                orthoCamera("[0, 30.6, -25.7]", "[50, 0, 0]", 13, R"(, {"type": "Game2"})") +
                                ", " + services("Main Camera", true) + R"(, {"name": "Board"},
          {"name": "BoardManager", "components": [{"type": "BoardManager", "characterTemplate": "t/Hero",
           "patternParentContainer": "Board"}]},
          {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
            {"name": "Text_Gold", "components": [{"type": "Text"}]},
            {"name": "Text_Score", "components": [{"type": "Text"}]},
            {"name": "PauseButton", "components": [{"type": "RectPlacement", "sizeDelta": [100, 100]},
              {"type": "Image"}, {"type": "PauseButton"}]},
            {"name": "LevelPanel", "children": [{"name": "Text_LevelNumber", "components": [{"type": "Text"}]}]},
            {"name": "MenuPanel", "transform": {"position": [0, -800, 0]}},
            {"name": "GameOver", "transform": {"position": [0, -800, 0]}, "children": [
              {"name": "Restart", "components": [{"type": "RectPlacement", "sizeDelta": [100, 100]},
                {"type": "Image"}, {"type": "RestartButton"}]},
              {"name": "Title", "components": [{"type": "RectPlacement", "sizeDelta": [100, 100], "anchoredPosition": [0, -200]},
                {"type": "Image"}, {"type": "TileTitleButton"}]}]}]}]})");
        ASSERT_TRUE(start("Game2"));
        frames(1);
    }
    void TearDown() override {
        // The time scale is global, and a test that fails while paused would leave it at 0 for the
        // next one.
        engine::Time::setTimeScale(1);
        BoardModesTest::TearDown();
    }

    // Dereferences the instance, which is null once the title scene has taken over; from then on
    // ask Game2::instance() itself.
    Game2& mode() { return *Game2::instance(); }
    std::string label(const char* name) { return engine().find(name)->getComponent<engine::Text>()->text(); }
    // 0 while the game over panel is shown, -800 while it is put away.
    float gameOverY() { return engine().find("GameOver")->transform().localPosition().y; }
    BoardManager* builder() { return engine().find("BoardManager")->getComponent<BoardManager>(); }
    bool click(const char* path) { return engine().system<engine::UiSystem>().click(path); }
    size_t players() { return engine().findObjectsOfType<BrixPlayerController>().size(); }
    /// StartGame, then the 1 s wait before the board.
    void play() {
        // An ASSERT leaves only the function it stands in, so when the board is missing the
        // calling test still runs on after play().
        mode().StartGame();
        seconds(1.1f);
        ASSERT_TRUE(mode().boardScript) << "the board is set up a second after the start";
    }
};

TEST_F(Game2Test, TheGoalLoadsTheNextLevelWithTheGoldCarriedOver) {
    EXPECT_EQ(label("Text_LevelNumber"), "Level 1");
    EXPECT_EQ(engine().find("MenuPanel")->transform().localPosition().y, 0) << "the start menu is shown";
    // StartGame keeps a level and gold set beforehand. Starting at 3, the run goes 3, 4, 5 and
    // cannot be mistaken for a fresh game at level 1.
    mode().level = 3;
    mode().purse.gold = 40;
    play();
    // Kept to compare identity after the load: the instance must be this very object, not the copy
    // that came with the reloaded scene.
    engine::Handle<Game2> first = &mode();
    EXPECT_EQ(label("Text_Score"), "3") << "the score label shows the level";
    EXPECT_TRUE(builder()->activeCharacter->getComponent<BrixCharacterController>()->activate);
    EXPECT_FALSE(mode().levelPanel->activeSelf());

    // Counted from this goal, the checks fall at 0.6 s (scene reloaded, no board), 1.3 s (still no
    // board) and 1.8 s (board of level 4 standing). A change to the reload delay or to the wait
    // before the board has to keep those marks true.
    BrixManager::instance()->EndLevel();
    EXPECT_EQ(label("Text_LevelNumber"), "");
    EXPECT_TRUE(mode().levelPanel->activeSelf());
    EXPECT_FALSE(mode().boardScript);
    seconds(0.6f);  // the reload
    ASSERT_EQ(engine().findObjectsOfType<Game2>().size(), 1u) << "the reloaded scene's copy gave way";
    EXPECT_EQ(Game2::instance(), first.get());
    EXPECT_EQ(label("Text_LevelNumber"), "Level 4");
    EXPECT_EQ(engine().find("MenuPanel")->transform().localPosition().y, -800) << "the menu comes only once";
    // The wait before the board: no player, and no game over for it.
    seconds(0.7f);
    EXPECT_FALSE(mode().boardScript);
    EXPECT_EQ(gameOverY(), -800);
    seconds(0.5f);
    ASSERT_TRUE(mode().boardScript);
    EXPECT_EQ(label("Text_Score"), "4");
    EXPECT_EQ(label("Text_Gold"), "40");
    EXPECT_EQ(players(), 1u);

    // The reloaded scene's hub still reaches the surviving mode.
    BrixManager::instance()->EndLevel();
    seconds(1.8f);
    EXPECT_EQ(mode().level, 5);
    EXPECT_EQ(label("Text_Score"), "5");
}

TEST_F(Game2Test, TheBestIsTheLastLevelClearedNotTheOneSetUp) {
    // The record moves on EndLevel, not on set-up: 0 with level 1 laid out, 1 after its goal, and
    // still 1 both while level 2 is up and after it is lost.
    play();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("BoardBest", 0), 0) << "level 1 set up is no record";
    BrixManager::instance()->EndLevel();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("BoardBest", 0), 1) << "level 1 cleared";
    seconds(2);
    ASSERT_EQ(mode().level, 2);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("BoardBest", 0), 1);
    // Destroying the character acts as a death; the mode notices the missing player within the
    // next frames.
    engine().destroy(builder()->activeCharacter.get());
    frames(2);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("BoardBest", 0), 1) << "level 2 lost";
}

TEST_F(Game2Test, AGoalReportedTwiceLoadsOnce) {
    play();
    // Both reports arrive before a frame has run, so the reload is still pending at the second.
    // Counted twice, they would give level 3 or a second player.
    BrixManager::instance()->EndLevel();
    BrixManager::instance()->EndLevel();
    seconds(2);
    EXPECT_EQ(mode().level, 2);
    EXPECT_EQ(players(), 1u);
}

TEST_F(Game2Test, DeathShowsTheGameOverPanelAndARestartGoesBackToLevelOneWithNoGold) {
    // Level 5 and 100 gold differ from the starting values, so finding 1 and 0 later proves a
    // reset.
    mode().level = 5;
    play();
    mode().purse.gold = 100;
    engine().destroy(builder()->activeCharacter.get());
    frames(2);
    EXPECT_EQ(gameOverY(), 0);
    // Clicked twice: one reload, to level 1 (not 0, not 2).
    EXPECT_TRUE(click("UI/GameOver/Restart"));
    EXPECT_TRUE(click("UI/GameOver/Restart"));
    EXPECT_EQ(gameOverY(), -800);
    // After 0.3 s the scene is back and shows its level; the further 1.2 s covers the wait before
    // the board.
    seconds(0.3f);
    EXPECT_EQ(label("Text_LevelNumber"), "Level 1");
    seconds(1.2f);
    EXPECT_EQ(mode().level, 1);
    EXPECT_EQ(mode().purse.gold, 0);
    EXPECT_EQ(label("Text_Gold"), "0");
    EXPECT_EQ(players(), 1u);
}

TEST_F(Game2Test, AStartClickedTwiceBuildsOneBoardAndOnePlayer) {
    mode().StartGame();
    mode().StartGame();
    seconds(1.1f);
    // By now a second build queued by the second start would have run as well.
    seconds(1.1f);
    EXPECT_EQ(players(), 1u);
    // Patterns of an extra board would hang under Board too, so the container may hold no more
    // children than the builder lists.
    const size_t patterns = builder()->spawnedPatterns.size();
    EXPECT_EQ(engine().find("Board")->transform().childCount(), patterns) << "one board";
}

TEST_F(Game2Test, PauseTogglesAndARestartFromPauseRunsAgain) {
    play();
    EXPECT_TRUE(click("UI/PauseButton"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(click("UI/PauseButton"));
    EXPECT_EQ(engine::Time::timeScale(), 1);

    EXPECT_TRUE(click("UI/PauseButton"));
    // The game ends while paused, so the scale is still 0 when Restart is clicked, and a wait on
    // scaled time would never finish. The click itself has to set the scale to 1, which is checked
    // before another frame runs.
    mode().GameOver();
    EXPECT_TRUE(click("UI/GameOver/Restart"));
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the reload waits on scaled time";
    seconds(1.5f);
    EXPECT_EQ(mode().level, 1);
    EXPECT_TRUE(mode().boardScript);
}

TEST_F(Game2Test, BackToTheTitleTheModeDoesNotFollow) {
    play();
    mode().GameOver();
    EXPECT_TRUE(click("UI/GameOver/Title"));
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "Title");
    EXPECT_EQ(Game2::instance(), nullptr);
    EXPECT_EQ(engine().findObjectsOfType<engine::Camera>().size(), 0u) << "the mode's camera went with it";
}

TEST_F(Game2Test, SettingsThatCannotBuildAFloorKeepTheMenuAndTheTitle) {
    // SetUp has already started the scene with usable settings, so the engine is reset and the
    // scene started again over the new file. gridX is still a plain 5, which leaves tiledSize as
    // the value to refuse.
    resetEngine();
    writeAsset("XML/patternSettings.xml",
               "<PatternSettingsContainer><patternPath>pat</patternPath><tiledSize>NaN</tiledSize>"
               "<gridX>5</gridX></PatternSettingsContainer>");
    writeScene("Title", R"({"objects": [{"name": "TitleMarker", "components": [{"type": "TileTitle"}]}]})");
    // Capturing starts before the scene does, so that errors logged during loading are caught.
    engine::LogCapture log;
    ASSERT_TRUE(start("Game2"));
    frames(1);
    mode().StartGame();
    seconds(2);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Game2: XML/patternSettings.xml: line 1: tiledSize is nan; a cell must be"));
    EXPECT_FALSE(mode().gameStarted);
    EXPECT_EQ(engine().find("MenuPanel")->transform().localPosition().y, 0) << "the start menu stays";
    EXPECT_FALSE(mode().boardScript);
    // Called as a late delayed call would: the builder lays nothing either.
    builder()->SetupScene(1);
    EXPECT_TRUE(builder()->spawnedPatterns.empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "BoardManager: XML/patternSettings.xml"));

    // The title offers no mode.
    mode().BackToTitle();
    frames(2);
    ASSERT_EQ(engine().activeSceneName(), "Title");
    TileTitle* title = engine().findObjectOfType<TileTitle>();
    ASSERT_TRUE(title);
    // All three entries are tried; the frames after them give a requested load time to show up as
    // another active scene.
    title->PlayEndless();
    title->PlayFloors();
    title->PlayBoards();
    frames(3);
    EXPECT_EQ(engine().activeSceneName(), "Title");
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "TileTitle: XML/patternSettings.xml: line 1: tiledSize"));
}

}  // namespace
}  // namespace Brix::testing_support
