// The endless and board-levels modes played headless in portrait from the tile game's title, by a
// bot that swipes like a player (in the endless run, hopping on): it reads the ground of the laid patterns,
// finds a way around holes, turn tiles and harmful tiles, and swipes towards it. Endless: 300 rows; board
// levels: to level 6.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <set>

#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"
#include "e2e/AppOptionsForTests.h"
#include "e2e/TileWalk.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/Game1.h"
#include "game/tiles/modes/Game2.h"
#include "game/tiles/modes/Game3.h"
#include "game/tiles/patterns/BoardManager.h"
#include "support/TempDir.h"

namespace {

using e2etest::Cell;
using e2etest::TileWalk;

// Plays the tile game's modes through the real app, one iterate() at a time, with input given only
// as UI clicks by path and as touches. open() must come first, since it fills app_, which every
// other helper uses. The two autopilot tests build a TileWalk from the live scene before each
// choice, ask it for the first step of a way and turn that into a swipe. The round trip searches
// no way: it loses on purpose and compares the state dump with the mode objects.
class TilesBoardModesAutopilot : public testing::Test {
protected:
    // Ends the app while dir_, where its files live, still exists.
    void TearDown() override { app_.reset(); }
    // ASSERT_TRUE leaves only the function it stands in, so a failed frame marks the test as
    // failed but the calling loop runs on. It also needs a function that returns void.
    void frame() { ASSERT_TRUE(app_->iterate()); }
    engine::Engine& e() { return *app_->engine(); }
    /// A mode as a tester's state dump reports it.
    nlohmann::json mode(const char* name) {
        // Makes a whole new dump at each call, so a result is a snapshot: ask again after running
        // frames.
        return app::dumpState(e(), app_->store(), app_->framesRun())["game"][name];
    }

    void open(const std::string& name) {
        app_ = std::make_unique<app::GameApp>(e2etest::tilesOptions(dir_, name, "Title"));
        ASSERT_TRUE(app_->setUp());
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_GT(engine::Screen::height(), engine::Screen::width()) << "the tile game is played in portrait";
    }

    Cell cellOf(const engine::Vector3& p) const { return e2etest::TileWalk::cellOf(p); }

    /// A swipe across the middle of the screen that steps the hero along a world direction.
    void swipe(int dx, int dz) {
        auto& in = engine::Input::source();
        // The swipe's length is 12% of the screen height whichever way it goes: 120 pixels on a
        // screen 1000 high.
        const float l = engine::Screen::height() * 0.12f;
        const engine::Vector2 mid(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
        // The hero's place matters because the same world step can point another way on screen
        // elsewhere in the camera's view. Without a hero the world's origin stands in.
        engine::GameObject* hero = nullptr;
        if (auto* g = e().findObjectOfType<Brix::Game1>()) hero = g->activeCharacter.get();
        if (auto* g = Brix::Game2::instance(); g && g->boardScript)
            hero = g->boardScript->activeCharacter.get();
        const engine::Vector2 d =
            e2etest::TileWalk::onScreen(hero ? hero->transform().position() : engine::Vector3(0), dx, dz) * l;
        // Touch down, halfway and up each get a frame of their own, so the game sees a moving
        // finger. A swipe thus uses three frames, which callers count against their limits.
        in.touchBegin(1, mid);
        frame();
        in.touchMove(1, mid + d * 0.5f);
        frame();
        in.touchEnd(1, mid + d);
        frame();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<app::GameApp> app_;
};

TEST_F(TilesBoardModesAutopilot, EndlessFromTheTitleForThreeHundredRows) {
    open("endless");
    ASSERT_TRUE(e().system<engine::UiSystem>().click("Canvas/Endless/Play"));
    // Looks the mode up at each call instead of keeping a pointer, because it does not exist until
    // its scene has loaded. In this test it hides the fixture's mode().
    auto mode = [&]() -> Brix::Game1* { return e().findObjectOfType<Brix::Game1>(); };
    for (int i = 0; i < 180 && !(mode() && mode()->activeCharacter); ++i) frame();
    ASSERT_EQ(e().activeSceneName(), "Game1");
    ASSERT_TRUE(mode() && mode()->activeCharacter);
    for (int i = 0; i < 60; ++i) frame();
    // The hero hops on (the run's other way of going); the round trip below runs.
    ASSERT_TRUE(e().system<engine::UiSystem>().click("Canvas/StartPanel/Card/Hop"));
    ASSERT_EQ(mode()->activeCharacter->getComponent<Brix::BrixCharacterController>()->movementStyle,
              Brix::MovementStyle::CONTINUOS_JUMP);

    size_t mostPatterns = 0;
    std::set<Cell> pushes;  // the ways ice carried the hero
    // At most 36000 frames. If they run out, the loop just ends and the score check after it
    // reports the failure.
    for (int frames = 0; frames < 60 * 600 && mode()->score < 300; ++frames) {
        Brix::Game1& g = *mode();
        // Looked at before the hero is required, since a lost run may have no hero left and the
        // message should still tell where it ended.
        if (g.gameOver) {
            engine::GameObject* h = g.activeCharacter.get();
            const engine::Vector3 p = h ? h->transform().position() : engine::Vector3(0);
            const engine::Vector3 v =
                h ? engine::Camera::main()->worldToViewportPoint(p) : engine::Vector3(0);
            FAIL() << "the run ended at row " << g.score << (h ? "" : ", the hero is gone") << " at " << p.x
                   << ", " << p.z << ", seen at " << v.x << ", " << v.y;
        }
        engine::GameObject* hero = g.activeCharacter.get();
        ASSERT_TRUE(hero);
        auto* c = hero->getComponent<Brix::BrixCharacterController>();
        // The peak over the whole run, because a count at the end would miss patterns piling up on
        // the way.
        mostPatterns = std::max(mostPatterns, g.onScreenPatterns.size());
        // Where the walk goes on from: the cell it is stepping onto, or the one it stands on.
        Cell from = cellOf(hero->transform().position());
        // In the middle of a step the rounded position may still give the cell being left, and a
        // way planned from there would be one step behind.
        if (Brix::GroundCollider* onto = c->targetGroundCollider.get(); onto && !c->idle)
            from = cellOf(onto->transform().position());
        // Built anew on each pass, as ground, enemies and harmful tiles change while the hero
        // moves. Passing from keeps the hero's own occupied cell from counting as blocked.
        const TileWalk walk(e(), *g.patternParentContainer, from);
        // On ice the slide has the say until it ends.
        if (walk.onIce(from)) {
            const Cell to = walk.push.at(from);
            // Stores the direction, not the place: a slide from (2, -5) to (3, -5) adds (1, 0),
            // and a second one that way adds nothing.
            pushes.insert({to.first - from.first, to.second - from.second});
            frame();
            continue;
        }
        // Every cell is welcome, so the furthest reachable along -z wins and cost only settles
        // ties: a cell at z = -9 costing 12 beats one at z = -8 costing 3.
        const auto next = walk.firstStep(
            from, [](const Cell&) { return true; }, true);
        // next is a direct neighbour, so one of the two is 1 or -1 and the other 0. With no way
        // both stay 0 and the pass only runs a frame.
        const int dx = next ? next->first - from.first : 0;
        const int dz = next ? next->second - from.second : 0;
        // The hero hops on by itself in its current direction, so a swipe is needed only to change
        // it.
        if (next && (dx != c->horizontal || dz != c->vertical)) {
            swipe(dx, dz);
            frames += 3;
        } else {
            frame();
        }
    }
    EXPECT_GE(mode()->score, 300);
    EXPECT_LT(mostPatterns, 120u) << "patterns left behind are retired";
    // Two different directions are needed, so straight slides one way, however many, are not
    // enough.
    EXPECT_GE(pushes.size(), 2u) << "the run rode no ice round a bend";
}

TEST_F(TilesBoardModesAutopilot, BoardLevelsFromTheTitleToLevelSix) {
    open("boards");
    ASSERT_TRUE(e().system<engine::UiSystem>().click("Canvas/Boards/Play"));
    for (int i = 0; i < 180 && e().activeSceneName() != "Game2"; ++i) frame();
    ASSERT_EQ(e().activeSceneName(), "Game2");
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_TRUE(e().system<engine::UiSystem>().click("UI/MenuPanel/Card/Start"));

    int waiting = 0;
    // The instance is asked for again on each pass. If it is gone the loop ends, and the check
    // after the loop fails before anything reads it.
    for (int frames = 0; frames < 60 * 600 && Brix::Game2::instance() && Brix::Game2::instance()->level < 6;
         ++frames) {
        Brix::Game2& g = *Brix::Game2::instance();
        // The panel is up when its y is 0. The -800 stands in when there is no panel, and any
        // value but 0 would do.
        ASSERT_NE(g.gameOverPanel ? g.gameOverPanel->transform().localPosition().y : -800.0f, 0.0f)
            << "game over on level " << g.level;
        Brix::BoardManager* board = g.boardScript.get();
        engine::GameObject* hero = board ? board->activeCharacter.get() : nullptr;
        auto* c = hero ? hero->getComponent<Brix::BrixCharacterController>() : nullptr;
        // Here the hero is steered one step at a time, so nothing is decided until it is active
        // and at rest.
        if (!c || !c->activate || !c->idle) {
            frame();
            continue;
        }
        const Cell at = cellOf(hero->transform().position());
        // Collected again for each step, because every level lays a new board.
        std::vector<Cell> goals;
        for (Brix::GroundCollider* ground :
             board->patternParentContainer->getComponentsInChildren<Brix::GroundCollider>())
            if (ground->gameObject().compareTag("Goal"))
                goals.push_back(cellOf(ground->gameObject().transform().position()));
        auto isGoal = [&](const Cell& x) { return std::find(goals.begin(), goals.end(), x) != goals.end(); };
        const TileWalk walk(e(), *board->patternParentContainer, at);
        if (walk.onIce(at)) {
            frame();
            continue;
        }
        // Takes the goal that is cheapest to reach, where cost counts harm and enemies as well as
        // distance.
        const auto next = walk.firstStep(at, isGoal, false);
        if (!next) {
            // A way can be missing for a while, for instance while another character stands on the
            // only cell through. The 600th pass without one fails, and any way found sets the
            // count back to 0.
            ASSERT_LT(++waiting, 600) << "no way to the goal on level " << g.level;
            frame();
            continue;
        }
        waiting = 0;
        swipe(next->first - at.first, next->second - at.second);
        // Gives the hero time to leave its rest; otherwise the next pass could still see it idle
        // and swipe a second time for the same step. With the swipe that makes six frames.
        for (int i = 0; i < 3; ++i) frame();
        frames += 6;
    }
    ASSERT_TRUE(Brix::Game2::instance());
    EXPECT_EQ(Brix::Game2::instance()->level, 6);
}

// A new player's round trip: endless and board levels entered from the title, lost, restarted,
// lost again and left for the title, which then shows the best; the floors entered and left.
TEST_F(TilesBoardModesAutopilot, EachModeIsPlayedLostRestartedAndLeftForTheTitle) {
    open("roundtrip");
    auto& ui = e().system<engine::UiSystem>();
    // Asks before each frame and once more after the last, so a condition that already holds costs
    // no frame and one met by the last frame still counts.
    auto waitFor = [&](auto done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) frame();
        return done();
    };
    // name is copied into the inner lambda, since the parameter is gone by the time waitFor calls
    // it.
    auto scene = [&](const char* name) { return [&, name] { return e().activeSceneName() == name; }; };

    // Endless: standing still, the dark catches up.
    ASSERT_TRUE(ui.click("Canvas/Endless/Play"));
    ASSERT_TRUE(waitFor(scene("Game1"), 240));
    auto game1 = [&] { return e().findObjectOfType<Brix::Game1>(); };
    // The first round ends with Restart, the second leaves the panel up for the way to the title.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitFor([&] { return game1() && game1()->activeCharacter; }, 240));
        for (int i = 0; i < 10; ++i) frame();
        ASSERT_TRUE(ui.click("Canvas/StartPanel/Card/Play"));
        EXPECT_EQ(mode("endless")["started"], true);
        EXPECT_EQ(mode("endless")["gameOverMenu"], false);
        ASSERT_TRUE(waitFor([&] { return game1()->gameOver; }, 60 * 60)) << "round " << round;
        // The menu is expected only some frames after the mode itself reports the end of the run.
        for (int i = 0; i < 70; ++i) frame();
        EXPECT_EQ(mode("endless")["gameOver"], true);
        EXPECT_EQ(mode("endless")["gameOverMenu"], true);
        EXPECT_EQ(mode("endless")["rows"], game1()->score);
        if (round == 0) {
            ASSERT_TRUE(ui.click("Canvas/GameOverPanel/Card/Restart"));
        }
        for (int i = 0; i < 5; ++i) frame();
    }
    ASSERT_TRUE(ui.click("Canvas/GameOverPanel/Card/ToTitle"));
    ASSERT_TRUE(waitFor(scene("Title"), 240));

    // Board levels: two steps back from the start, and the second is off the board's edge.
    ASSERT_TRUE(ui.click("Canvas/Boards/Play"));
    ASSERT_TRUE(waitFor(scene("Game2"), 240));
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(ui.click("UI/MenuPanel/Card/Start"));
    for (int round = 0; round < 2; ++round) {
        Brix::Game2* g = Brix::Game2::instance();
        ASSERT_TRUE(g);
        ASSERT_TRUE(waitFor([&] { return g->boardScript && g->boardScript->activeCharacter; }, 240))
            << "round " << round;
        for (int i = 0; i < 10; ++i) frame();
        // In the second round this shows that Restart took the panel away again.
        EXPECT_EQ(mode("boards")["gameOverMenu"], false) << "round " << round;
        EXPECT_GE(mode("boards")["lives"], 1) << "round " << round;
        swipe(0, 1);
        // Lets the first step finish, so that the second swipe starts from rest and carries the
        // hero over the edge.
        for (int i = 0; i < 60; ++i) frame();
        swipe(0, 1);
        ASSERT_TRUE(
            waitFor([&] { return g->gameOverPanel && g->gameOverPanel->transform().localPosition().y == 0; },
                    60 * 10))
            << "round " << round;
        EXPECT_EQ(g->level, 1);
        EXPECT_EQ(mode("boards")["level"], 1);
        EXPECT_EQ(mode("boards")["gameOverMenu"], true);
        EXPECT_EQ(mode("boards")["lives"], 0) << "the hero fell off the board";
        if (round == 0) {
            ASSERT_TRUE(ui.click("UI/GameOver/Card/Restart"));
        }
    }
    ASSERT_TRUE(ui.click("UI/GameOver/Card/ToTitle"));
    ASSERT_TRUE(waitFor(scene("Title"), 240));
    for (int i = 0; i < 5; ++i) frame();
    // Leaving the scene must clear the instance, or the next visit would find the old game.
    EXPECT_EQ(Brix::Game2::instance(), nullptr);
    EXPECT_EQ(e().find("Canvas/Boards/Best")->getComponent<engine::Text>()->text(), "NEW")
        << "no level was cleared";

    // Floors: into the menu, and back to the title from its settings.
    ASSERT_TRUE(ui.click("Canvas/Floors/Play"));
    // Waits for the patterns and not just for the scene, which is there before they are loaded.
    ASSERT_TRUE(waitFor(
        [&] {
            auto* g = e().findObjectOfType<Brix::Game3>();
            return g && g->patternsLoaded;
        },
        60 * 10));
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_TRUE(ui.click("Canvas/SettingsButton"));
    // Gives the settings menu time to open before its button is clicked.
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_TRUE(ui.click("Canvas/SettingsMenu/Card/ToTitle"));
    ASSERT_TRUE(waitFor(scene("Title"), 240));
}

}  // namespace
