// The shipped traps met by the shipped hero through the character motor: a button pressed by a
// step opens its door, a raft carries whoever boards it, raised spikes and a turret's bolt cost a
// life.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/MovingPlatform.h"
#include "game/tiles/objects/Shooter.h"
#include "game/tiles/objects/Spikes.h"

namespace tiletest {
namespace {

using engine::GameObject;
using engine::Vector3;

class TrapsInPlayTest : public testing::Test {
protected:
    void SetUp() override {
        savedSize_ = Brix::PatternSettings::tiledSize;
        savedOffset_ = Brix::PatternSettings::playerYOffset;
        Brix::PatternSettings::tiledSize = 2;  // the shipped grid
        Brix::PatternSettings::playerYOffset = 0.5f;
        ASSERT_TRUE(engine.loadSceneNow("TestScene"));
        engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
    }
    void TearDown() override {
        Brix::PatternSettings::tiledSize = savedSize_;
        Brix::PatternSettings::playerYOffset = savedOffset_;
    }
    GameObject& place(const std::string& path, int x, int z, float y = 0) {
        auto tpl = engine.assets().load<engine::Template>(path);
        if (!tpl) throw std::runtime_error("no " + path);
        return *engine.instantiate(*tpl, Vector3(x * 2.0f, y, z * 2.0f), engine::Quaternion(1, 0, 0, 0));
    }
    Brix::BrixPlayerController& hero(int x, int z) {
        auto* c = place("tiles/characters/Hero", x, z, 0.5f).getComponent<Brix::BrixPlayerController>();
        engine.runFrames(2);
        return *c;
    }
    void step(Brix::BrixCharacterController& c, int h, int v) {
        ASSERT_TRUE(c.idle);
        c.horizontal = h;
        c.vertical = v;
        c.AttemptMove();
    }
    void seconds(float s) { engine.runFor(s, 1.0f / 60); }

    engine::Engine engine;
    float savedSize_ = 0, savedOffset_ = 0;
};

TEST_F(TrapsInPlayTest, SteppingOntoAButtonOpensItsDoor) {
    place("tiles/tiles/Floor", 0, 0);
    auto& button = *place("tiles/traps/Button", 1, 0).getComponent<Brix::ButtonTile>();
    auto& door = *place("tiles/traps/Door", 3, 0).getComponent<Brix::Door>();
    button.switchConnectedTiles = {&door.gameObject()};
    Brix::BrixPlayerController& h = hero(0, 0);
    step(h, 1, 0);
    seconds(0.6f);
    EXPECT_TRUE(button.switchedOn);
    EXPECT_TRUE(door.doorOpened);
    seconds(1);
    EXPECT_NEAR(door.door->transform().localPosition().y, door.doorDownY, 1e-3f);
}

TEST_F(TrapsInPlayTest, AHeroOnARaftRidesItToTheOtherEnd) {
    place("tiles/tiles/Floor", 0, 0);
    auto& raft = *place("tiles/traps/MovingPlatform", 0, 1).getComponent<Brix::MovingPlatform>();
    Brix::BrixPlayerController& h = hero(0, 0);
    step(h, 0, 1);  // on board while the raft rests at its start
    seconds(0.5f);
    EXPECT_TRUE(h.onMovingPlatform);
    seconds(1.6f);  // a rest of 0.6 s, then two cells towards -x at 3 units per second
    EXPECT_NEAR(raft.platform->transform().position().x, -4, 1e-3f);
    EXPECT_NEAR(h.transform().position().x, -4, 1e-3f);
    EXPECT_NEAR(h.transform().position().z, 2, 1e-3f);
}

TEST_F(TrapsInPlayTest, RaisedSpikesAndATurretsBoltEachCostALife) {
    auto& spikes = *place("tiles/traps/Spikes", 0, 0).getComponent<Brix::Spikes>();
    Brix::BrixPlayerController& onSpikes = hero(0, 0);
    const int lives = onSpikes.lives;
    spikes.spikeUp = true;
    spikes.InspectorUpdate();
    seconds(0.2f);
    EXPECT_EQ(onSpikes.lives, lives - 1);

    // Two turrets firing along rows of floor at a hero each; in the second row a pot stands between.
    auto& turret = *place("tiles/traps/ShooterLeft", 10, 0).getComponent<Brix::Shooter>();
    auto& blocked = *place("tiles/traps/ShooterLeft", 10, 4).getComponent<Brix::Shooter>();
    for (int x = 11; x <= 13; ++x) {
        place("tiles/tiles/Floor", x, 0);
        place("tiles/tiles/Floor", x, 4);
    }
    place("tiles/tiles/Pot", 12, 4);
    Brix::BrixPlayerController& inLine = hero(13, 0);
    Brix::BrixPlayerController& behindPot = hero(13, 4);
    turret.weaponStand->IsInView = true;
    blocked.weaponStand->IsInView = true;
    seconds(2.2f);  // fired half way through its first rest, the bolt flies 6 units at 5 per second
    EXPECT_EQ(inLine.lives, lives - 1);  // over the floors, into the hero
    EXPECT_EQ(behindPot.lives, lives);   // stopped by the pot
}

}  // namespace
}  // namespace tiletest
