// The endless mode: the order of kinds, building ahead by distance, retiring patterns behind (one per
// physics step, cells freed, nothing of a character left in the pool), the world shift, game over,
// pause and restart; no run on settings that cannot build a floor, and a bound on what is laid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/BoardModesFixture.h"
#include "game/tiles/modes/Game1.h"
#include "game/tiles/objects/Coin.h"
#include "game/tiles/objects/Pot.h"
#include "game/tiles/patterns/Pattern.h"

namespace Brix::testing_support {
namespace {

using engine::Vector3;
constexpr float kStep = 0.02f;  // one physics step per frame

class Game1Test : public BoardModesTest {
protected:
    void SetUp() override {
        BoardModesTest::SetUp();
        // Tiles whose models come from the pool, as the shipped floors' do.
        writeTemplate("t/TileModel", R"({"name": "TileModel", "layer": "Ground", "components": [
            {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [2, 0.5, 2]}, {"type": "GroundCollider"}]})");
        writeTemplate("t/PooledTile", R"({"name": "PooledTile", "components": [{"type": "LevelTiles",
            "levelTileTemplate": "t/TileModel"}]})");
        writeAsset("pat/Legend.legend.txt",
                   "root: Pattern\nrows: gridZ\ncell: 2\n. -\n# t/Tile\nS t/Tile t/Mark\no t/PooledTile\n");
        writeExtraAssets();
        pattern("Start", "Start", 1, "", "ooSoo");
        for (const char* kind : {"Connector", "Easy", "Medium", "Hard"})
            pattern(kind, kind, 1, "", row(kind));
        writeScene("Game1",
                   R"({"orientation": "portrait", "objects": [)" +
                       orthoCamera("[0, 30.6, -33.7]", "[50, 0, 0]", 13,
                                   R"(, {"type": "SmoothFollowCamera2D", "targetOffset": [0, 0, -33.7],
                                                  "horizontalMinEnabled": true, "horizontalMaxEnabled": true})") +
                       ", " + services("Game1", false) + R"(, {"name": "World"}, {"name": "CameraTarget"},
          {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
            {"name": "Score", "components": [{"type": "Text"}]}, {"name": "Gold", "components": [{"type": "Text"}]},
            {"name": "GameOver", "active": false}]},
          {"name": "Game1", "components": [{"type": "Game1", "characterTemplate": "t/Hero", "cameraTarget": "CameraTarget",
            "patternParentContainer": "World", "scoreText": "Canvas/Score", "goldText": "Canvas/Gold",
            "gameOverPanel": "Canvas/GameOver", "uiCanvas": "Canvas")" +
                       extraGame1Fields() + "}]}]}");
        ASSERT_TRUE(start("Game1"));
        frames(60, kStep);  // the first run of the building routine: 40 rows of one-row patterns
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        BoardModesTest::TearDown();
    }
    /// For a test that needs more in its patterns or its mode than the plain run.
    virtual void writeExtraAssets() {}
    virtual std::string extraGame1Fields() const { return ""; }
    /// The one row of the patterns of a kind.
    virtual std::string row(const std::string& /*kind*/) const { return "#####"; }

    Game1& mode() { return *engine().findObjectOfType<Game1>(); }
    engine::GameObject& hero() { return *mode().activeCharacter; }
    float u() const { return PatternSettings::tiledSize; }
    // The board left in front of the hero, in units. `newPatternStartZ` counts rows and falls as
    // the board grows: with the hero at 0 and the next row at -40, the result is 0 - (-40 * 2) =
    // 80.
    float builtAhead() { return hero().transform().position().z - mode().newPatternStartZ * u(); }
    /// Takes the character out of the motor's hands and puts it `units` further along -z.
    void carryHeroForward(float units) {
        hero().getComponent<BrixCharacterController>()->setEnabled(false);
        const Vector3 p = hero().transform().position();
        hero().transform().setPosition(p + Vector3(0, 0, -units));
    }
    // Counts how many patterns of an earlier snapshot are still on screen; ones built since then
    // are not in the snapshot and do not blur the count.
    size_t stillPlaced(const std::vector<engine::Handle<engine::GameObject>>& patterns) {
        size_t n = 0;
        for (auto& h : mode().onScreenPatterns)
            if (std::find(patterns.begin(), patterns.end(), h) != patterns.end()) ++n;
        return n;
    }
};

// The last two arguments are lengths, not limits: Easy ends at 60 and Medium at 60 + 100 = 160. A
// pending start gives Start, and a multiple of five gives a Connector, so 165 is one although it
// lies in the Hard range. The slots 59, 61, 159 and 161 test both sides of the limits.
TEST(Game1Order, KindsByCountWithAConnectorAsEveryFifth) {
    using T = Pattern::Type;
    struct Case {
        int index;
        bool startPending;
        T kind;
    } cases[] = {{1, true, T::Start},        {2, false, T::Easy},         {5, false, T::Connector},
                 {59, false, T::Easy},       {60, false, T::Connector},   {61, false, T::Medium},
                 {159, false, T::Medium},    {160, false, T::Connector},  {161, false, T::Hard},
                 {165, false, T::Connector}, {1000, false, T::Connector}, {1001, false, T::Hard}};
    for (const Case& c : cases)
        EXPECT_EQ(Game1::KindOfSlot(c.index, c.startPending, 60, 100), static_cast<int>(c.kind))
            << "slot " << c.index;
}

TEST_F(Game1Test, TheRunLaysTheStartThenEasyPatternsWithConnectorsAndPutsTheHeroOnTheStart) {
    std::vector<std::string> names;
    for (auto& h : mode().onScreenPatterns) names.push_back(h->name());
    ASSERT_GE(names.size(), 11u);
    EXPECT_EQ(names[0], "Start");
    for (size_t i = 1; i < 11; ++i)
        EXPECT_EQ(names[i], (i + 1) % 5 == 0 ? "Connector" : "Easy") << "pattern " << i + 1;
    const Vector3 mark = engine().find("Start_Symbol")->transform().position();
    EXPECT_FLOAT_EQ(hero().transform().position().z, mark.z);
    EXPECT_EQ(mode().cameraTarget->transform().position(), hero().transform().position());
    EXPECT_FALSE(hero().getComponent<BrixCharacterController>()->activate) << "it waits for the start";
}

TEST_F(Game1Test, BuildingStopsEightyUnitsAheadAndStartsAgainBelowThirty) {
    EXPECT_EQ(mode().buildingRoutines(), 0);
    EXPECT_GE(builtAhead(), 80);
    // Building goes on until 80 units are reached, and one pattern adds 2, so it can overshoot by
    // less than one row.
    EXPECT_LT(builtAhead(), 80 + u());
    mode().StartGame();
    // The distance is worked out from what is built: with 80 ahead the hero is carried 49 units
    // and 31 are left, one above the limit of 30.
    carryHeroForward(builtAhead() - 31);  // 31 left: nothing new
    frames(3, kStep);
    EXPECT_EQ(mode().buildingRoutines(), 0);
    carryHeroForward(2);  // 29 left
    frames(1, kStep);
    EXPECT_GE(mode().buildingRoutines(), 1);
    frames(60, kStep);
    EXPECT_EQ(mode().buildingRoutines(), 0);
    EXPECT_GE(builtAhead(), 80);
}

TEST_F(Game1Test, PatternsBehindAreRetiredOnePerPhysicsStepWithTheirCellsFreedAndNoEnemyInThePool) {
    mode().StartGame();
    const std::vector<engine::Handle<engine::GameObject>> before = mode().onScreenPatterns;
    // An enemy standing on a tile of the first pattern, and that tile's cell held.
    engine::GameObject& first = *before.front();
    engine::Handle<GroundCollider> ground = first.getComponentInChildren<GroundCollider>();
    ASSERT_TRUE(ground);
    ASSERT_EQ(ground->transform().parent()->gameObject().name(), "PooledTile");
    ground->occupied = true;
    // As a child of the pooled model the enemy would travel with it: the model goes back to the
    // pool, and the enemy must not go along.
    engine::GameObject& enemy = engine().createObject("Enemy", &ground->gameObject());
    enemy.addComponent<BrixAIController>().setEnabled(false);
    engine::Handle<engine::GameObject> enemyHandle = &enemy;

    carryHeroForward(60);  // some twenty one-row patterns are now more than 40 units behind
    for (size_t step = 1; step <= 5; ++step) {
        frames(1, kStep);
        // Exactly one pattern fewer after each step, although several are due at once, so the work
        // is spread over the steps.
        EXPECT_EQ(stillPlaced(before), before.size() - step) << "after physics step " << step;
    }
    // The handle is still valid because the model is kept, not destroyed; its cell must be free,
    // or the next pattern that gets this model would start with a blocked tile.
    ASSERT_TRUE(ground) << "a model the pool made goes back to it";
    EXPECT_FALSE(ground->occupied);
    EXPECT_EQ(ground->transform().root().gameObject().name(), "Pool");
    frames(1, kStep);
    EXPECT_FALSE(enemyHandle) << "the enemy went with its pattern";
    EXPECT_EQ(engine().find("Pool")->getComponentsInChildren<BrixCharacterController>(true).size(), 0u);
}

// Every tile of these patterns carries a coin.
class Game1LabelsTest : public Game1Test {
protected:
    // Makes the tile that `#` and `S` stand for carry a coin, so the patterns laid ahead bring
    // pickups with them.
    void writeExtraAssets() override {
        writeTemplate("t/Label", R"({"name": "Label", "components": [{"type": "FloatingText"}]})");
        writeTemplate("t/Tile", R"({"name": "Tile", "components": [{"type": "LevelTiles"}], "children": [
            {"name": "Model", "layer": "Ground", "components": [
              {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [2, 0.5, 2]}, {"type": "GroundCollider"}]},
            {"name": "Coin", "components": [{"type": "Coin"}]}]})");
    }
    std::string extraGame1Fields() const override { return R"(, "floatingTextTemplate": "t/Label")"; }
};

TEST_F(Game1LabelsTest, ThePoolHoldsAScoreLabelForEachPickupOnScreenAndGivesThemBackWithTheRun) {
    const engine::TemplateRef label = mode().purse.floatingTextTemplate;
    ASSERT_TRUE(label);
    BrixObjectPool& pool = *BrixObjectPool::instance();
    auto pickupsOnScreen = [&] {
        size_t n = 0;
        for (auto& h : mode().onScreenPatterns)
            if (engine::GameObject* p = h.get())
                n += p->getComponentsInChildren<Coin>(true).size() +
                     p->getComponentsInChildren<Pot>(true).size();
        return n;
    };
    mode().StartGame();
    for (int i = 0; i < 2; ++i) {  // patterns laid ahead and retired behind
        carryHeroForward(60);
        frames(60, kStep);
        ASSERT_GT(pickupsOnScreen(), 0u);
        EXPECT_EQ(static_cast<size_t>(pool.ReservedObjects(label)), pickupsOnScreen());
        EXPECT_GE(pool.myPool[label->name()].size(), pickupsOnScreen());
    }
    engine().destroy(&mode().gameObject());
    frames(1, kStep);
    EXPECT_EQ(pool.ReservedObjects(label), 0)
        << "the pool outlives the run: what it held for it is given back";
}

// The start row and then holes: the first step forward is a fall.
class Game1HoleTest : public Game1Test {
protected:
    std::string row(const std::string& kind) const override { return kind == "Easy" ? "....." : "#####"; }
};

TEST_F(Game1HoleTest, AStepIntoAHoleCountsTheRowSteppedInto) {
    mode().StartGame();
    auto* c = hero().getComponent<BrixCharacterController>();
    c->vertical = -1;                           // walking on, as after a swipe forward
    c->moveTime = c->originalMoveTime = 0.32f;  // the shipped hero's step, at the game's 60 frames a second
    for (int i = 0; i < 60 * 8 && mode().activeCharacter; ++i) frames(1, 1.0f / 60.0f);
    EXPECT_FALSE(mode().activeCharacter) << "the hero fell";
    EXPECT_EQ(mode().score, 1);
    EXPECT_EQ(engine().find("Canvas/Score")->getComponent<engine::Text>()->text(), "1");
}

TEST_F(Game1Test, TheShiftBelowMinus2000MovesEachObjectOnceAndKeepsTheHeroOnItsTile) {
    mode().StartGame();
    frames(2, kStep);
    engine::Transform* tile = hero().transform().parent();
    ASSERT_TRUE(tile);
    const Vector3 local = hero().transform().localPosition();
    const Vector3 was = hero().transform().position();
    const float cameraFromTarget =
        engine::Camera::main()->transform().position().z - mode().cameraTarget->transform().position().z;
    const float startRow = mode().characterInitialPosition;
    const float nextRow = mode().newPatternStartZ;
    // Everything that moves together with the character is carried 2100 units down at once.
    engine().find("World")->transform().setPosition(Vector3(0, 0, -2100));
    engine::Camera::main()->transform().setPosition(engine::Camera::main()->transform().position() +
                                                    Vector3(0, 0, -2100));
    mode().cameraTarget->transform().setPosition(mode().cameraTarget->transform().position() +
                                                 Vector3(0, 0, -2100));
    const float z = hero().transform().position().z;
    ASSERT_LT(z, -2000);
    // The physics step that sees it (called here, before a frame's late update could count the rows).
    mode().FixedUpdate();
    EXPECT_EQ(hero().transform().parent(), tile);
    EXPECT_EQ(hero().transform().localPosition(), local);
    // The hero is at `z` before the shift, so it should be at 0 afterwards. Had it been moved with
    // its tile and then again by itself, it would end at `-z`, some 2100 units off.
    EXPECT_NEAR(hero().transform().position().z, was.z - 2100 - z, 1e-2f) << "moved by -z once";
    EXPECT_NEAR(
        engine::Camera::main()->transform().position().z - mode().cameraTarget->transform().position().z,
        cameraFromTarget, 1e-2f);
    // `characterInitialPosition` is in units and `newPatternStartZ` in rows: for z = -2100 the
    // first rises by 2100 and the second by 1050.
    EXPECT_FLOAT_EQ(mode().characterInitialPosition, startRow - z);
    EXPECT_NEAR(mode().newPatternStartZ, nextRow - z / u(), 1e-3f);
    frames(2, kStep);
    // The rows counted are those walked from the start, the 2100 carried units included, shift or not.
    EXPECT_EQ(mode().score, static_cast<int>(std::floor((startRow - z) / u())));
    EXPECT_FALSE(mode().gameOver);
}

TEST_F(Game1Test, FallingBehindTheViewEndsTheRunAtOnceAndARemovedHeroAfterTheDelay) {
    mode().StartGame();
    // Standing still while the camera target moves on at 4 units a second.
    int frame = 0;
    while (!mode().gameOver && frame++ < 60 * 30) frames(1, kStep);
    // The loop above gives up after 1800 frames, 36 s of game time, so a run that does not end
    // fails here and does not hang.
    ASSERT_TRUE(mode().gameOver);
    EXPECT_TRUE(engine().find("Canvas/GameOver"));
    EXPECT_FALSE(hero().getComponent<BrixCharacterController>()->activate);
    // The camera looks along +z, so -z is down the screen and a hero left behind leaves at the
    // top, where the viewport's y is 1. The point half a tile further along -z is the last edge to
    // go.
    EXPECT_GT(engine::Camera::main()
                  ->worldToViewportPoint(hero().transform().position() + Vector3(0, 0, -u() / 2))
                  .y,
              1);

    resetEngine();
    SetUp();
    mode().StartGame();
    engine().destroy(&hero());
    frames(2, kStep);
    EXPECT_TRUE(mode().gameOver);
    EXPECT_FALSE(engine().find("Canvas/GameOver")) << "the panel waits gameOverMenuDelay";
    frames(60, kStep);
    EXPECT_TRUE(engine().find("Canvas/GameOver"));
}

TEST_F(Game1Test, PauseTogglesAndARestartFromPauseReloadsRunning) {
    mode().StartGame();
    mode().Pause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    mode().Pause();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    mode().Pause();
    engine::Handle<Game1> old = &mode();
    // The second call acts like a double press: it must not disturb the restart under way. The
    // time scale has to be back at 1 before another frame has run.
    mode().RestartGame();
    mode().RestartGame();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    frames(2, kStep);
    EXPECT_FALSE(old);
    EXPECT_EQ(engine().activeSceneName(), "Game1");
    EXPECT_FALSE(mode().gameStarted);
    // The patterns of the run went back to the pool with their models; the new run builds again.
    frames(60, kStep);
    EXPECT_TRUE(mode().activeCharacter);
    EXPECT_GE(builtAhead(), 80);
}

TEST_F(Game1Test, SettingsThatCannotBuildAFloorStartNoRun) {
    // Each of these once laid a pattern every frame: 720 frames, 940 MB.
    const char* const settings[] = {
        "<tiledSize>0</tiledSize><gridX>5</gridX>",     "<tiledSize>-2</tiledSize><gridX>5</gridX>",
        "<tiledSize>1e-30</tiledSize><gridX>5</gridX>", "<tiledSize>NaN</tiledSize><gridX>5</gridX>",
        "<tiledSize>INF</tiledSize><gridX>5</gridX>",   "<gridX>5</gridX>",
        "<tiledSize>2</tiledSize><gridX>0</gridX>",
    };
    for (const char* body : settings) {
        SCOPED_TRACE(body);
        resetEngine();
        writeAsset("XML/patternSettings.xml",
                   std::string("<PatternSettingsContainer><patternPath>pat</patternPath>") + body +
                       "</PatternSettingsContainer>");
        engine::LogCapture log;
        ASSERT_TRUE(start("Game1"));
        frames(120, kStep);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Game1: XML/patternSettings.xml: "));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "the endless mode does not start"));
        EXPECT_TRUE(mode().onScreenPatterns.empty());
        EXPECT_FALSE(mode().activeCharacter);
        mode().StartGame();
        frames(10, kStep);
        EXPECT_FALSE(mode().gameStarted);
        EXPECT_EQ(engine().find("World")->transform().childCount(), 0u);
    }
}

TEST_F(Game1Test, NoSetUpLaysMorePatternsThanTheBound) {
    // Past the settings' checks (a cell far below what they accept): the distance ahead is never
    // reached, and only the bound stops the laying.
    resetEngine();
    ASSERT_TRUE(start("Game1"));
    const float cell = PatternSettings::tiledSize;
    PatternSettings::tiledSize = 1e-3f;
    frames(400, kStep);
    EXPECT_EQ(static_cast<int>(mode().onScreenPatterns.size()), mode().maxPatternsOnScreen);
    EXPECT_EQ(mode().buildingRoutines(), 0);
    mode().StartGame();
    frames(200, kStep);
    EXPECT_LE(static_cast<int>(mode().onScreenPatterns.size()), mode().maxPatternsOnScreen);
    EXPECT_LE(static_cast<int>(engine().find("World")->transform().childCount()),
              mode().maxPatternsOnScreen + 1);
    PatternSettings::tiledSize = cell;
}

}  // namespace
}  // namespace Brix::testing_support
