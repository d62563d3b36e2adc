// Floor assembly and the camera fit: which patterns a floor gets by its rows, its floor number and
// its enemy budget, where each pattern is centred, and the two camera positions a floor is seen
// from, with the follow between them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/Game3Fixture.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/Pattern.h"

namespace Brix::testing_support {
namespace {

using testing::ElementsAreArray;

// Middles are added until the rows reach minBoardLength, then comes the end. In the second case 3
// + 7 = 10 is short of 13, so another 7 follow. With cells of 2 units the start covers 0 to 6
// (centre 3), the middles 6 to 20 and 20 to 34 (13 and 27), and the 2-row end 34 to 38, whose
// centre 36 moves back half a row to 35.
TEST_F(Game3Test, AFloorIsAStartMiddlePatternsUpToItsRowsAndAnEnd) {
    struct Case {
        const char* what;
        int startRows, middleRows, minBoardLength;
        std::vector<std::string> names;
        std::vector<float> centres;  // local z of each pattern, in scene units
    };
    const Case cases[] = {
        {"7 + 7 rows reach 13", 7, 7, 13, {"Start", "Easy", "End"}, {7, 21, 29}},
        {"a 3-row start needs two middles", 3, 7, 13, {"Start", "Easy", "Easy", "End"}, {3, 13, 27, 35}},
        // Even lengths are centred half a row early; the next pattern starts right after.
        {"even lengths", 6, 7, 13, {"Start", "Easy", "End"}, {5, 19, 27}},
        {"no rows wanted: an end alone", 7, 7, 0, {"End"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngine();
        // Removes the pattern files of the previous case, which the catalogue would otherwise pick
        // up. The legend lives in the same folder and has to be written again.
        std::filesystem::remove_all(assetDir() / "pat");
        writeAsset("pat/Legend.legend.txt",
                   "root: Pattern\nrows: gridZ\ncell: 2\n. -\n# t/Tile\nS t/Tile t/Mark\n");
        basicCatalogue(c.startRows, c.middleRows, 2);
        startToMenu();
        Game3& g = game();
        // Reaching the menu already places patterns, so only those from this index on belong to
        // the floor under test.
        const size_t before = g.floors.spawnedPatterns.size();
        g.floors.minBoardLength = c.minBoardLength;
        // Builds into FloorB. The expected centres are local to it and count from 0, whatever the
        // other container holds.
        g.floors.currentPatternContainer = 1;
        g.CreateFloor();
        EXPECT_THAT(placed(before), ElementsAreArray(c.names));
        std::vector<float> centres;
        for (size_t i = before; i < g.floors.spawnedPatterns.size(); ++i)
            centres.push_back(g.floors.spawnedPatterns[i]->transform().localPosition().z);
        // Pointwise also compares the lengths, so a missing or extra pattern fails here too.
        EXPECT_THAT(centres, testing::Pointwise(testing::FloatNear(1e-4f), c.centres));
        // Each copy is named exactly as its template, under the current container, turned half a turn.
        engine::GameObject* first = g.floors.spawnedPatterns[before].get();
        EXPECT_EQ(first->transform().parent(), &engine().find("FloorB")->transform());
        EXPECT_NEAR(first->transform().localEulerAngles().y, 180, 1e-3f);
    }
}

// Middle patterns and enemies change tier one floor apart. Floor 5 already has Medium middles but
// still Easy enemies, as the row with interval 0 shows, and floor 6 has Medium for both; floors 15
// and 16 do the same for Hard. A floor whose number divides by the interval takes the boss
// variant, so with 5 these are 5, 10, 15 and 20. Floor 1 has an enemy budget of 0 and so no
// enemies.
TEST_F(Game3Test, TheFloorNumberPicksTheTiersAndTheBossFloors) {
    basicCatalogue();
    // The file name is also the name of the placed object, so the expected sets can tell a boss
    // pattern from a plain one of the same tier.
    for (const char* enemy : {"Easy", "Easy_Boss", "Medium", "Medium_Boss", "Hard", "Hard_Boss"})
        pattern(std::string("Enemy_") + enemy, "Enemy", 1, std::string("enemyType: ") + enemy + "\n");
    pattern("Medium", "Medium", 1);
    pattern("Hard", "Hard", 1);
    startToMenu();
    Game3& g = game();
    struct Case {
        int floor, bossInterval;
        std::set<std::string> allowed;
        bool enemies;  // enemy patterns show up
    };
    const Case cases[] = {
        {1, 5, {"Easy"}, false},
        {4, 5, {"Enemy_Easy", "Easy"}, true},
        {5, 5, {"Enemy_Easy_Boss", "Medium"}, true},
        {6, 5, {"Enemy_Medium", "Medium"}, true},
        {10, 5, {"Enemy_Medium_Boss", "Medium"}, true},
        {15, 5, {"Enemy_Medium_Boss", "Hard"}, true},
        {16, 5, {"Enemy_Hard", "Hard"}, true},
        {20, 5, {"Enemy_Hard_Boss", "Hard"}, true},
        {5, 0, {"Enemy_Easy", "Medium"}, true},      // no boss floors at all
        {3, -1, {"Enemy_Easy_Boss", "Easy"}, true},  // every floor a boss floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << " boss interval " << c.bossInterval);
        g.floor = c.floor;
        g.floors.floorIntervalTillBoss = c.bossInterval;
        // Counts middle patterns over four floors together, so a kind need not turn up on every
        // single floor to be seen.
        std::map<std::string, int> seen;
        for (int run = 0; run < 4; ++run) {
            const size_t before = g.floors.spawnedPatterns.size();
            g.CreateFloor();
            const auto names = placed(before);
            ASSERT_EQ(names.front(), "Start");
            ASSERT_EQ(names.back(), "End");
            // Leaves out the first and last entries, which were just checked to be the start and
            // the end.
            for (size_t i = 1; i + 1 < names.size(); ++i) ++seen[names[i]];
        }
        for (const auto& [name, n] : seen) EXPECT_TRUE(c.allowed.count(name)) << name;
        // The loop above rules out names that are not allowed; this count demands that every
        // allowed one was met, two where enemies appear and one where they do not.
        EXPECT_EQ(seen.size(), c.enemies ? 2u : 1u);
    }
}

// On floor 4 the budget is 2. A pattern of 5 enemies is still taken once, since a cost above what
// is left does not bar it, but then the budget is spent and no second one follows. A pattern of 0
// enemies uses up nothing, so several fit on one floor, limited by the slots alone.
TEST_F(Game3Test, EnemyPatternsSpendTheBudget) {
    struct Case {
        int enemyCount;
        int mostPerFloor;  // at most this many enemy patterns on one floor (of 12 slots)
        int leastSomewhere;
    };
    const Case cases[] = {{5, 1, 1}, {0, 12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyCount);
        resetEngine();
        basicCatalogue();
        pattern("Enemy_Easy", "Enemy", 1,
                "enemyType: Easy\nenemyCount: " + std::to_string(c.enemyCount) + "\n");
        startToMenu();
        Game3& g = game();
        g.floor = 4;  // b = 2
        // The highest count on one floor out of ten. The upper limit must hold for each floor, the
        // lower one only for the best of them.
        int most = 0;
        for (int run = 0; run < 10; ++run) {
            const size_t before = g.floors.spawnedPatterns.size();
            g.CreateFloor();
            const auto names = placed(before);
            most =
                std::max<int>(most, static_cast<int>(std::count(names.begin(), names.end(), "Enemy_Easy")));
        }
        EXPECT_LE(most, c.mostPerFloor);
        EXPECT_GE(most, c.leastSomewhere);
    }
    // The budget is the base 2 logarithm of the floor number, rounded down: 4 to 7 give 2, 8 to 15
    // give 3, 16 to 31 give 4. Floors below 1, where the logarithm has no value, give 0.
    struct Budget {
        int floor, b;
    };
    for (Budget k :
         {Budget{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {15, 3}, {16, 4}, {31, 4}})
        EXPECT_EQ(BoardManager::EnemyBudget(k.floor), k.b) << k.floor;
}

TEST_F(Game3Test, ALongFloorIsFramedFromItsStartToItsEndAndTheCameraFollows) {
    basicCatalogue(1, 7, 1);
    startToMenu();
    Game3& g = game();
    // The x margins are widened for a portrait screen.
    EXPECT_NEAR(g.cameraFit.camPadXMax, 0.125f * 1.33f / 0.5625f, 1e-4f);
    EXPECT_NEAR(g.cameraFit.camPadXMin, 0.1f * 1.33f / 0.5625f, 1e-4f);

    g.floors.currentPatternContainer = 1;
    g.CreateFloor();  // 1 + 7 + 7 + 1 rows: 32 units along z
    // Comes after CreateFloor because it fits the camera to the floor just laid; called earlier it
    // would frame the previous one.
    g.SetupCamera();
    ASSERT_TRUE(g.cameraFit.floorOverflowsCameraBounds);
    engine::Camera& cam = *engine::Camera::main();
    // Moves the real camera and leaves it there, so later checks cannot rely on where it stood
    // before.
    auto viewportY = [&](const engine::Vector3& camPos, const engine::Vector3& p) {
        cam.transform().setPosition(camPos);
        return cam.worldToViewportPoint(p).y;
    };
    // Seen from the first position, the near end of the floor lies exactly one bottom margin above
    // the lower edge; seen from the last, the far end lies one top margin below the upper edge.
    EXPECT_NEAR(viewportY(g.cameraFit.minCameraPosition, g.cameraFit.yMinPosition), g.cameraFit.camPadYMin,
                1e-3f);
    EXPECT_NEAR(viewportY(g.cameraFit.maxCameraPosition, g.cameraFit.yMaxPosition),
                1 - g.cameraFit.camPadYMax, 1e-3f);
    EXPECT_GT(g.cameraFit.maxCameraPosition.y, g.cameraFit.minCameraPosition.y);

    // The follow: smoothed progress along the floor, clamped to the two ends.
    g.activeCharacter->transform().setParent(nullptr, true);
    // Progress is measured from this z, so a hero standing at 0 has made none and the camera
    // belongs at its first position.
    g.initialCharacterZPosition = 0;
    g.activeCharacter->transform().setPosition({0, 0.5f, 0});
    frames(1);
    EXPECT_NEAR(glm::distance(cam.transform().position(), g.cameraFit.minCameraPosition), 0, 1e-3f);
    // 1000 is far past the 32 units of the floor, so without clamping the camera would run off the
    // end. The 400 frames, 25 s, give the smoothing time to settle.
    g.activeCharacter->transform().setPosition({0, 0.5f, 1000});
    frames(400);
    EXPECT_NEAR(glm::distance(cam.transform().position(), g.cameraFit.maxCameraPosition), 0, 1e-3f);
}

// The camera is turned about to face -z while floors still grow along +z, so the start of the
// floor is now the far side of the view. The first and last positions must go by the floor's
// direction, not by what is near the camera.
TEST_F(Game3Test, ACameraLookingBackAlongTheFloorsStillFollowsFromTheStartToTheEnd) {
    basicCatalogue(1, 13, 1);  // 28 rows: far more than one view
    startToMenu(13, "", R"({"position": [0, 30.6, 25.7], "rotation": [50, 180, 0]})");
    Game3& g = game();
    g.floors.currentPatternContainer = 1;
    g.CreateFloor();
    g.SetupCamera();
    ASSERT_TRUE(g.cameraFit.floorOverflowsCameraBounds);
    engine::Camera& cam = *engine::Camera::main();
    // newPatternStartZ counts rows, so it takes the cell size to turn it into scene units.
    const float end = g.floors.newPatternStartZ * PatternSettings::tiledSize;
    // Tests the vertical extent only, and like viewportY above it leaves the camera where it put
    // it.
    auto seen = [&](const engine::Vector3& camPos, float z) {
        cam.transform().setPosition(camPos);
        const float y = cam.worldToViewportPoint(engine::Vector3(0, 0, z)).y;
        return y >= 0 && y <= 1;
    };
    EXPECT_TRUE(seen(g.cameraFit.minCameraPosition, 0)) << "the follow begins away from the floor's start";
    EXPECT_FALSE(seen(g.cameraFit.minCameraPosition, end));
    EXPECT_TRUE(seen(g.cameraFit.maxCameraPosition, end));
}

TEST_F(Game3Test, AShortFloorUnderTheOrthographicCameraStandsStillHoweverNarrowTheScreen) {
    basicCatalogue();
    startToMenu();  // the shipped camera on a 1080 x 1920 screen
    Game3& g = game();
    ASSERT_LT(g.cameraFit.xMin, g.cameraFit.camPadXMin)
        << "the grid is wider than the widened x margins allow";
    EXPECT_FALSE(g.cameraFit.floorOverflowsCameraBounds) << "moving along the floor cannot make it narrower";
    engine::Camera& cam = *engine::Camera::main();
    const engine::Vector3 before = cam.transform().position();
    g.StartGame();
    // Two cells forward, enough for a following camera to show it within the 30 frames.
    g.activeCharacter->transform().setPosition(g.activeCharacter->transform().position() +
                                               engine::Vector3(0, 0, 4));
    frames(30);
    EXPECT_NEAR(glm::distance(cam.transform().position(), before), 0, 1e-4f) << "the camera panned";
}

TEST_F(Game3Test, AFloorThatFitsIsSeenFromOverItsMiddleAlsoAfterAFloorChange) {
    basicCatalogue();
    startToMenu(60);  // a camera that sees everything
    Game3& g = game();
    EXPECT_FALSE(g.cameraFit.floorOverflowsCameraBounds);
    engine::Camera& cam = *engine::Camera::main();
    // Half the floor's length in scene units is added along z: a floor of 14 rows moves the camera
    // by 14 x 0.5 x 2 = 14.
    const engine::Vector3 centred =
        g.cameraFit.initialCameraPosition +
        engine::Vector3(0, 0, g.floors.newPatternStartZ * 0.5f * PatternSettings::tiledSize);
    EXPECT_NEAR(glm::distance(cam.transform().position(), centred), 0, 1e-4f);
    frames(10);
    EXPECT_NEAR(glm::distance(cam.transform().position(), centred), 0, 1e-4f) << "the camera followed";
    g.StartGame();
    g.NextLevel();
    seconds(1);
    // Worked out again because newPatternStartZ now belongs to the new floor, while
    // initialCameraPosition remains the base, so shifts do not add up from floor to floor.
    const engine::Vector3 next =
        g.cameraFit.initialCameraPosition +
        engine::Vector3(0, 0, g.floors.newPatternStartZ * 0.5f * PatternSettings::tiledSize);
    EXPECT_NEAR(glm::distance(cam.transform().position(), next), 0, 1e-4f);
}

TEST_F(Game3Test, WhatAFloorCannotBeBuiltWithoutKeepsTheTitle) {
    struct Case {
        const char* what;
        bool withEnds;
        const char* settings;  // null: the fixture's; "-": no settings file
        const char* logged;
    };
    // The first case relies on the settings written by SetUp, so it has to stay ahead of the
    // others, which replace or remove that file.
    const Case cases[] = {
        {"no end patterns", false, nullptr, "the catalogue has no End patterns"},
        {"cells of no size", true,
         "<PatternSettingsContainer><patternPath>pat</patternPath><tiledSize>0</tiledSize><gridX>5</gridX></"
         "PatternSettingsContainer>",
         "Game3: XML/patternSettings.xml: line 1: tiledSize is 0"},
        {"a broken settings file", true, "<PatternSettingsContainer><tiledSize>2",
         "Game3: XML/patternSettings.xml: "},
        {"no settings file", true, "-", "Game3: no text resource at XML/patternSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngine();
        std::filesystem::remove_all(assetDir() / "pat");
        writeAsset("pat/Legend.legend.txt",
                   "root: Pattern\nrows: gridZ\ncell: 2\n. -\n# t/Tile\nS t/Tile t/Mark\n");
        basicCatalogue();
        if (!c.withEnds) std::filesystem::remove(assetDir() / "pat/End.pattern.txt");
        // The null test has to come first, since a string_view cannot be made from a null pointer.
        if (c.settings && std::string_view(c.settings) == "-")
            std::filesystem::remove(assetDir() / "XML/patternSettings.xml");
        else if (c.settings)
            writeAsset("XML/patternSettings.xml", c.settings);
        engine::LogCapture log;
        // Started by hand because startToMenu asserts a loaded catalogue and would add failures of
        // its own.
        writeGame3Scene();
        ASSERT_TRUE(start("Game3"));
        // Longer than the 2 s the title stays, so the mode has had its chance to lay a floor.
        seconds(3);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.logged));
        EXPECT_TRUE(game().floors.spawnedPatterns.empty());
        EXPECT_FALSE(game().activeCharacter);
        // With neither floor nor hero, the call and the second after it must pass without a crash.
        game().StartGame();  // nothing to start
        seconds(1);
    }
}

}  // namespace
}  // namespace Brix::testing_support
