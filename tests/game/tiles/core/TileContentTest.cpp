// The shipped tiles and hero, on the shipped grid settings: a short walk that smashes the pot,
// takes the coin and reaches the goal, and a hit that ends the hero, with nothing in the log but
// the hub's lines.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/core/TimedDestroy.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;

// Runs the real engine with the shipped assets: place() and hero() lay out a board in cell
// coordinates, and walk() drives the hero one step and lets it settle, so a test reads as a list
// of moves.
class TileContentTest : public testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig config;
        config.screenWidth = 1080;
        config.screenHeight = 1920;
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->step(0);  // start-up hooks: the grid settings
        // Cell positions are multiples of this size, so at zero all tiles would pile up at the
        // origin. A fatal failure here keeps the test body from running.
        ASSERT_GT(PatternSettings::tiledSize, 0);
        auto& cam = engine_->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 20, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<engine::Camera>();
        engine_->createObject("Pool").addComponent<BrixObjectPool>();
        engine_->createObject("Hub").addComponent<BrixManager>();
        pattern_ = &engine_->createObject("Pattern");
    }
    void TearDown() override {
        // The engine goes first, while the flip flags are static and outlive it; left set, they
        // would carry over into the next test.
        engine_.reset();
        BrixCharacterController::flipVerticalInput = false;
        BrixCharacterController::flipHorizontalInput = false;
    }
    // Ground-level centre of a cell: with a tiledSize of 2, cell(-1, 1) is (-2, 0, 2).
    Vector3 cell(int x, int z) const {
        return {x * PatternSettings::tiledSize, 0, z * PatternSettings::tiledSize};
    }
    GameObject& place(const char* tpl, int x, int z) {
        GameObject* go =
            engine_->instantiate(*engine_->assets().load<engine::Template>(tpl), &pattern_->transform());
        EXPECT_NE(go, nullptr) << tpl;
        go->transform().setLocalPosition(cell(x, z));
        // Runs only after the tile has its position; templates without LevelTiles are just placed.
        if (auto* tile = go->getComponent<LevelTiles>()) tile->Initialize();
        return *go;
    }
    // The hero gets no parent and a world position, raised by playerYOffset above the cell.
    BrixPlayerController& hero(int x, int z) {
        GameObject* go =
            engine_->instantiate(*engine_->assets().load<engine::Template>("tiles/characters/Hero"));
        go->transform().setPosition(cell(x, z) + Vector3(0, PatternSettings::playerYOffset, 0));
        return *go->getComponent<BrixPlayerController>();
    }
    // Takes one step by setting the input and calling AttemptMove directly. The loop ends once the
    // hero is idle, or after 120 frames (2 s) so a stuck move can't hang the test; three more
    // frames then let the arrival take effect.
    void walk(BrixPlayerController& p, int h, int v) {
        p.horizontal = h;
        p.vertical = v;
        p.AttemptMove();
        for (int i = 0; i < 120 && !p.idle; ++i) engine_->step(1.0f / 60.0f);
        engine_->runFrames(3);
    }
    std::unique_ptr<engine::Engine> engine_;
    GameObject* pattern_ = nullptr;
};

TEST_F(TileContentTest, TheHeroSmashesThePotTakesTheCoinAndReachesTheGoal) {
    // Created before any tile, so lines logged during placing are captured as well.
    engine::LogCapture log;
    place("tiles/tiles/Floor", 0, 0);
    place("tiles/tiles/StartSymbol", 0, 0);
    place("tiles/tiles/Floor", 1, 0);
    GameObject& pot = place("tiles/tiles/Pot", 1, 0);
    place("tiles/tiles/Floor", 0, 1);
    GameObject& coin = place("tiles/tiles/Coin", 0, 1);
    // Left of the coin's cell, so the hero enters it with a step in -x from (0, 1).
    place("tiles/tiles/TurnTile", -1, 1);
    place("tiles/tiles/Goal", 0, 2);
    BrixPlayerController& p = hero(0, 0);
    engine_->runFrames(2);
    ASSERT_TRUE(p.parentGroundCollider);
    EXPECT_NE(engine_->findWithTag("Start"), nullptr);

    walk(p, 1, 0);  // the pot is in the way: a bump
    EXPECT_EQ(p.transform().position().x, 0);
    // Gives the smashed pot time to lose its model before the cell is tried again.
    engine_->runFrames(30);
    EXPECT_FALSE(pot.getComponent<LevelTiles>()->myModel);
    walk(p, 1, 0);  // the cell is open now
    EXPECT_NEAR(p.transform().position().x, PatternSettings::tiledSize, 1e-4);
    walk(p, -1, 0);
    walk(p, 0, 1);  // onto the coin
    EXPECT_FALSE(coin.getComponent<LevelTiles>()->myModel);
    p.activate = true;  // from here the controller decides: the turn tile sends the hero back
    walk(p, -1, 0);
    // walk() may return before the hero has been sent back from x = -1 to x = 0, so this leaves
    // another 60 frames.
    engine_->runFrames(60);
    EXPECT_NEAR(p.transform().position().x, 0, 1e-4);
    walk(p, 0, 1);  // the goal
    engine_->runFrames(2);
    EXPECT_FALSE(p.activate);

    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    // Compares the whole log in order, so an extra warning or a pot reported twice fails too.
    EXPECT_EQ(lines, (std::vector<std::string>{"Pot smashed", "Coin picked up", "Go to next level"}));
}

TEST_F(TileContentTest, AHitOnTheLastLifeLeavesTheDeathPuffForItsLifetime) {
    engine::LogCapture log;
    place("tiles/tiles/Floor", 0, 0);
    BrixPlayerController& p = hero(0, 0);
    // One life left, so a single hit is enough to remove the hero.
    p.lives = 1;
    engine_->runFrames(2);
    auto& spike = engine_->createObject("Spike");
    spike.setTag("DungeonWeapon");
    spike.transform().setPosition(p.transform().position() + Vector3(0, 0.5f, 0));
    spike.addComponent<engine::BoxCollider>().setTrigger(true);
    engine_->runFrames(3);
    EXPECT_EQ(engine_->findWithTag("Player"), nullptr);
    const auto puffs = engine_->findObjectsOfType<TimedDestroy>();
    // Must be fatal, since the lines below index the first puff.
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_GT(puffs[0]->delay, 0);
    // The delay is read while the puff still exists; the extra 0.1 s carries the run past its end.
    engine_->runFor(puffs[0]->delay + 0.1f);
    EXPECT_TRUE(engine_->findObjectsOfType<TimedDestroy>().empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Brix
