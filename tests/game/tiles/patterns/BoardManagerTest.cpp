// The board builder: which patterns a level gets, how the camera is fitted to the board and
// follows the player, and what clearing the board leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/BoardModesFixture.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/PatternLoader.h"

namespace Brix::testing_support {
namespace {

using engine::Vector3;

class BoardManagerTest : public BoardModesTest {
protected:
    /// Every kind a board can ask for, one template each, named after its kind.
    void tieredCatalogue() {
        pattern("Start", "Start", 3, "", "##S##");
        pattern("End", "End", 1);
        pattern("Connector", "Connector", 1);
        pattern("Easy", "Easy", 2);
        pattern("Medium", "Medium", 2);
        pattern("Hard", "Hard", 2);
        const char* enemies[][2] = {{"EnemyEasy", "Easy"},     {"EnemyEasyBoss", "Easy_Boss"},
                                    {"EnemyMedium", "Medium"}, {"EnemyMediumBoss", "Medium_Boss"},
                                    {"EnemyHard", "Hard"},     {"EnemyHardBoss", "Hard_Boss"}};
        for (auto& [name, kind] : enemies)
            pattern(name, "Enemy", 2, std::string("enemyType: ") + kind + "\nenemyCount: 1\n");
    }

    void startBoard(const std::string& cam, const std::string& boardFields = "") {
        writeScene("Board", R"({"orientation": "portrait", "objects": [)" + cam + ", " + services("", false) +
                                R"(, {"name": "Board"},
            {"name": "BoardManager", "components": [{"type": "BoardManager", "characterTemplate": "t/Hero",
             "patternParentContainer": "Board")" +
                                boardFields + "}]}]}");
        ASSERT_TRUE(start("Board"));
        PatternLoader::instance()->LoadPatterns();
    }
    BoardManager& board() { return *engine().findObjectOfType<BoardManager>(); }
    engine::Camera& cam() { return *engine::Camera::main(); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& h : board().spawnedPatterns) out.push_back(h ? h->name() : "gone");
        return out;
    }
};

// An orthographic camera over the board, looking straight down, wide enough for any board here.
const std::string kWideTopDown = orthoCamera("[0, 50, 0]", "[90, 0, 0]", 60);

TEST_F(BoardManagerTest, EachLevelTakesItsTiersOfPlainAndEnemyPatterns) {
    tieredCatalogue();
    startBoard(kWideTopDown);
    PatternLoader& loader = *PatternLoader::instance();
    struct Case {
        int level;
        const char* plain;
        const char* enemy;
    } cases[] = {
        {1, "Easy", "EnemyEasy"},        {4, "Easy", "EnemyEasy"},          {5, "Medium", "EnemyEasyBoss"},
        {6, "Medium", "EnemyMedium"},    {10, "Medium", "EnemyMediumBoss"}, {14, "Medium", "EnemyMedium"},
        {15, "Hard", "EnemyMediumBoss"}, {16, "Hard", "EnemyHard"},         {20, "Hard", "EnemyHardBoss"}};
    for (const Case& c : cases) {
        float none = 0;
        EXPECT_EQ(BoardManager::ChooseMiddlePattern(loader, c.level, 5, 5, 10, none, 31)->name(), c.plain)
            << "level " << c.level;
        // A budget this large makes every slot an enemy slot (a draw in [0, 1e6] below 0.5 is not seen).
        float plenty = 1e6f;
        EXPECT_EQ(BoardManager::ChooseMiddlePattern(loader, c.level, 5, 5, 10, plenty, 31)->name(), c.enemy)
            << "level " << c.level;
        EXPECT_EQ(plenty, 1e6f - 1) << "the slot charges the budget with the pattern's enemies";
    }
}

TEST_F(BoardManagerTest, LevelOneHasNoEnemiesAndLevelFiveMixesEasyBossesWithMediumPatterns) {
    tieredCatalogue();
    startBoard(kWideTopDown);
    board().SetupScene(1);
    std::vector<std::string> one = names();
    ASSERT_GE(one.size(), 3u);
    EXPECT_EQ(one.front(), "Start");
    EXPECT_EQ(one.back(), "End");
    for (size_t i = 1; i + 1 < one.size(); ++i) EXPECT_EQ(one[i], "Easy");
    // 3 start rows and 2-row middles: 13 rows take five middles.
    EXPECT_EQ(one.size(), 7u);

    std::set<std::string> seen;
    for (int run = 0; run < 8; ++run) {
        board().ClearBoard();
        frames(1);
        board().newPatternStartZ = 0;
        board().SetupScene(5);
        const auto five = names();
        for (size_t i = 1; i + 1 < five.size(); ++i) seen.insert(five[i]);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"EnemyEasyBoss", "Medium"}));
}

TEST_F(BoardManagerTest, PatternsLineUpTowardsMinusZAndThePlayerStandsOnTheStart) {
    pattern("Start", "Start", 3, "", "##S##");
    pattern("End", "End", 1);
    pattern("Connector", "Connector", 1);
    pattern("Easy", "Easy", 4);
    startBoard(kWideTopDown, R"(, "minBoardLength": 5)");
    board().SetupScene(1);
    ASSERT_EQ(names(), (std::vector<std::string>{"Start", "Easy", "End"}));
    // Rows 0-2, 3-6 and 7 towards -z: an odd length is centred on its middle row, an even one half a
    // row nearer the start.
    EXPECT_FLOAT_EQ(board().spawnedPatterns[0]->transform().localPosition().z, -1.5f * 2);
    EXPECT_FLOAT_EQ(board().spawnedPatterns[1]->transform().localPosition().z, -4.5f * 2);
    EXPECT_FLOAT_EQ(board().spawnedPatterns[2]->transform().localPosition().z, -7.5f * 2);
    EXPECT_FLOAT_EQ(board().newPatternStartZ, -8);
    engine::GameObject* hero = board().activeCharacter.get();
    ASSERT_TRUE(hero);
    const Vector3 mark = engine().find("Start_Symbol")->transform().position();
    EXPECT_FLOAT_EQ(hero->transform().position().y, mark.y + PatternSettings::playerYOffset);
    EXPECT_FLOAT_EQ(hero->transform().position().z, mark.z);
    EXPECT_FLOAT_EQ(board().initialCharacterZPosition, mark.z);
    EXPECT_FALSE(hero->getComponent<BrixCharacterController>()->activate) << "the mode activates the player";
}

// The three cases of the camera fit. `cam` decides which way the board overflows.
struct FitCase {
    const char* name;
    std::string cam;
    bool overflow;
    bool slidesAlongZ;  // the two ends of the follow differ in z (x overflow)
    bool slidesAlongY;  // ... and in y (y overflow)
};

class BoardFitTest : public BoardManagerTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BoardFitTest, TheCameraFrameIsFittedAndFollowsThePlayer) {
    const FitCase& c = GetParam();
    pattern("Start", "Start", 3, "", "##S##");
    pattern("End", "End", 3);
    pattern("Connector", "Connector", 1);
    pattern("Easy", "Easy", 5);
    startBoard(c.cam);
    const Vector3 before = cam().transform().position();
    board().SetupScene(1);
    BoardManager& b = board();
    const float u = PatternSettings::tiledSize;
    const Vector3 middle = before + Vector3(0, 0, b.newPatternStartZ * 0.5f * u);
    EXPECT_EQ(b.boardOverflow, c.overflow);
    const Vector3 span = b.cameraXMinPosition - b.cameraXMaxPosition;
    EXPECT_EQ(std::fabs(span.z) > 1e-3f, c.slidesAlongZ) << span.z;
    EXPECT_EQ(std::fabs(span.y) > 1e-3f, c.slidesAlongY) << span.y;
    EXPECT_NEAR(span.x, 0, 1e-4f);
    if (c.slidesAlongZ) {
        // The camera starts where the tile beyond the rightmost one touches the right edge.
        EXPECT_NEAR(cam().transform().position().z, b.cameraXMaxPosition.z, 1e-3f);
        EXPECT_NEAR(cam().worldToViewportPoint(b.xMaxPosition + Vector3(u, 0, 0)).x, 1, 1e-3f);
    } else {
        EXPECT_NEAR(cam().transform().position().z, middle.z, 1e-3f) << "over the middle of the board";
        EXPECT_NEAR(cam().transform().position().y, middle.y, 1e-3f) << "not moved before the first step";
    }
    if (c.slidesAlongY) {
        cam().transform().setPosition(b.cameraXMaxPosition);
        EXPECT_NEAR(cam().worldToViewportPoint(b.yMaxPosition + Vector3(-3 * u, 0, 0)).y, 1, 1e-3f);
    }

    // The player walks to the end of the board: the camera follows towards the far end, or stays.
    engine::GameObject& hero = *b.activeCharacter;
    const Vector3 start = cam().transform().position();
    // Carried there by hand: the motor stays out of it (it would fall off the board's end).
    hero.getComponent<BrixCharacterController>()->setEnabled(false);
    hero.transform().setParent(nullptr, true);
    hero.transform().setPosition(Vector3(0, 0.5f, b.initialCharacterZPosition + b.newPatternStartZ * u));
    frames(400, 0.02f);
    const Vector3 end = cam().transform().position();
    if (c.overflow) {
        EXPECT_NEAR(end.z, b.cameraXMinPosition.z, 0.05f);
        EXPECT_NEAR(end.y, b.cameraXMinPosition.y, 0.05f);
    } else {
        EXPECT_EQ(end, start);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardFitTest,
    ::testing::Values(
        // Straight down from high up: the whole board is in view.
        FitCase{"Fits", kWideTopDown, false, false, false},
        // Looking down with world +z to the right of the screen: a long board runs off the right edge.
        FitCase{"XOverflow", orthoCamera("[0, 50, 0]", "[90, -90, 0]", 8), true, true, false},
        // The shipped view: looking down the board along +z from behind, too close for a long board.
        FitCase{"YOverflow", orthoCamera("[0, 30.6, -25.7]", "[50, 0, 0]", 9), true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardManagerTest, AnXOverflowWhoseViewDoesNotSlideWithZLeavesTheCameraFinite) {
    pattern("Start", "Start", 3, "", "##S##");
    pattern("End", "End", 1);
    pattern("Connector", "Connector", 1);
    pattern("Easy", "Easy", 5);
    // Straight down and narrow: the board's sides are out of view, and moving along z does not help.
    startBoard(orthoCamera("[0, 50, 0]", "[90, 0, 0]", 3));
    board().SetupScene(1);
    EXPECT_TRUE(board().boardOverflow);
    for (const Vector3& p :
         {board().cameraXMaxPosition, board().cameraXMinPosition, cam().transform().position()})
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    frames(10, 0.02f);
    const Vector3 p = cam().transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(BoardManagerTest, ClearingTheBoardFreesItsCellsAndReturnsItsModelsWithOrWithoutAPlayer) {
    pattern("Start", "Start", 3, "", "##S##");
    pattern("End", "End", 1);
    pattern("Connector", "Connector", 1);
    pattern("Easy", "Easy", 5);
    for (bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "with a player" : "without a player");
        startBoard(kWideTopDown);
        board().SetupScene(1);
        frames(2);
        std::vector<engine::Handle<GroundCollider>> grounds;
        for (GroundCollider* g : engine().find("Board")->getComponentsInChildren<GroundCollider>()) {
            g->occupied = true;
            grounds.emplace_back(g);
        }
        ASSERT_FALSE(grounds.empty());
        engine::Handle<engine::GameObject> hero = board().activeCharacter;
        if (!withPlayer) {
            engine().destroy(hero.get());
            frames(1);
            ASSERT_FALSE(board().activeCharacter);
        }
        board().ClearBoard();
        for (auto& g : grounds) EXPECT_FALSE(g && g->occupied);
        frames(1);
        EXPECT_EQ(engine().find("Board")->transform().childCount(), 0u);
        EXPECT_TRUE(board().spawnedPatterns.empty());
        EXPECT_TRUE(board().spawnedPatternsEntrances.empty());
        EXPECT_FALSE(hero) << "the player goes with the board";
        // Models the tiles took from the pool went back to it; none was destroyed with its pattern.
        engine::GameObject* pool = engine().find("Pool");
        EXPECT_EQ(pool->getComponentsInChildren<BrixCharacterController>(true).size(), 0u);
        resetEngine();
    }
}

TEST_F(BoardManagerTest, ABoardLongerThanTheBoundIsCutBeforeItsEnd) {
    tieredCatalogue();
    startBoard(kWideTopDown, R"(, "minBoardLength": 100000)");
    engine::LogCapture log;
    board().SetupScene(1);
    const std::vector<std::string> laid = names();
    ASSERT_EQ(static_cast<int>(laid.size()), BoardManager::kMaxPatternsPerBoard);
    EXPECT_EQ(laid.front(), "Start");
    EXPECT_EQ(laid.back(), "End");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "a board of 100000 rows is cut at 63 patterns"));
}

}  // namespace
}  // namespace Brix::testing_support
