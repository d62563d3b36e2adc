// The floors mode played headless in portrait, from the tile game's splash to floor 6, by a bot
// that swipes like a player: it reads the floor's ground under the current container, finds the
// shortest walk to the goal around holes, turn tiles and harmful tiles, and swipes one cell at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"
#include "e2e/AppOptionsForTests.h"
#include "e2e/TileWalk.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/ui/UiSystem.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/Game3.h"
#include "support/TempDir.h"

namespace {

using e2etest::Cell;

class TilesFloorsAutopilot : public testing::Test {
protected:
    void TearDown() override { app_.reset(); }

    void frame() { ASSERT_TRUE(app_->iterate()); }

    Cell cellOf(const engine::Vector3& p) const { return e2etest::TileWalk::cellOf(p); }

    // The next cell on a shortest walk to the goal, avoiding what hurts when it can.
    std::optional<Cell> nextStep(Brix::Game3& g, const e2etest::TileWalk& walk, const Cell& from) {
        engine::GameObject* container =
            g.floors.patternContainers[static_cast<size_t>(g.floors.currentPatternContainer)].get();
        std::set<Cell> goals;
        for (Brix::GroundCollider* ground : container->getComponentsInChildren<Brix::GroundCollider>(false))
            if (ground->gameObject().compareTag("Goal"))
                goals.insert(cellOf(ground->gameObject().transform().position()));
        if (goals.empty()) return std::nullopt;
        return walk.firstStep(
            from, [&](const Cell& c) { return goals.count(c) > 0; }, false);
    }

    /// A swipe of a finger across the middle of the screen, a frame per point.
    void swipe(engine::Vector2 d) {
        auto& in = engine::Input::source();
        const engine::Vector2 mid(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.4f);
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

TEST_F(TilesFloorsAutopilot, FromTheSplashToFloorSix) {
    app_ = std::make_unique<app::GameApp>(e2etest::tilesOptions(dir_, "floors"));
    ASSERT_TRUE(app_->setUp());
    engine::Engine& e = *app_->engine();
    EXPECT_EQ(e.activeSceneName(), "Splash");

    int frames = 0;
    // The splash leads to the tile game's title, where the player picks the floors.
    while (frames < 60 * 10 && e.activeSceneName() != "Title") frame(), ++frames;
    ASSERT_EQ(e.activeSceneName(), "Title");
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_TRUE(e.system<engine::UiSystem>().click("Canvas/Floors/Play"));
    auto game = [&]() -> Brix::Game3* { return e.findObjectOfType<Brix::Game3>(); };
    while (frames < 60 * 20 && !(game() && game()->patternsLoaded)) frame(), ++frames;
    ASSERT_EQ(e.activeSceneName(), "Game3");
    ASSERT_TRUE(game() && game()->activeCharacter) << "the floors mode did not leave its title";
    EXPECT_GT(engine::Screen::height(), engine::Screen::width()) << "the floors are played in portrait";
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_TRUE(e.system<engine::UiSystem>().click("Canvas/TapToStart"));

    const float swipeLength = engine::Screen::height() * 0.12f;
    int stuck = 0, waiting = 0;
    Cell last{1 << 20, 0};
    for (frames = 0; frames < 60 * 240 && game() && game()->floor < 6; ++frames) {
        Brix::Game3& g = *game();
        engine::GameObject* hero = g.activeCharacter.get();
        ASSERT_TRUE(hero) << "the character is gone on floor " << g.floor;
        auto* c = hero->getComponent<Brix::BrixCharacterController>();
        ASSERT_FALSE(c->isDead()) << "the bot died on floor " << g.floor;
        if (!c->activate || !c->idle || g.interFloorTransition) {
            frame();
            continue;
        }
        const Cell at = cellOf(hero->transform().position());
        const e2etest::TileWalk walk(
            *app_->engine(),
            *g.floors.patternContainers[static_cast<size_t>(g.floors.currentPatternContainer)], at);
        // On ice the slide has the say until it ends.
        if (walk.onIce(at)) {
            frame();
            continue;
        }
        const auto next = nextStep(g, walk, at);
        if (!next) {
            // On the goal (its report comes with the next update), or nowhere to go.
            ASSERT_LT(++waiting, 600)
                << "no way to the goal from (" << at.first << ", " << at.second << ") on floor " << g.floor;
            frame();
            continue;
        }
        waiting = 0;
        // A pot in the way takes a bump to smash; the same cell many times over means the bot is stuck.
        stuck = at == last ? stuck + 1 : 0;
        last = at;
        swipe(e2etest::TileWalk::onScreen(hero->transform().position(), next->first - at.first,
                                          next->second - at.second) *
              swipeLength);
        for (int i = 0; i < 3; ++i) frame();
        frames += 6;
    }
    ASSERT_TRUE(game());
    EXPECT_EQ(game()->floor, 6);
    // What a tester's state dump says of the run.
    const nlohmann::json floors = app::dumpState(e, app_->store(), app_->framesRun())["game"]["floors"];
    EXPECT_EQ(floors["floor"], 6);
    EXPECT_EQ(floors["started"], true);
    EXPECT_EQ(floors["gameOverMenu"], false);
    EXPECT_EQ(floors["gold"], game()->purse.gold);
    EXPECT_GE(floors["lives"], 1);
}

}  // namespace
