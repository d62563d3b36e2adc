// The shipped trap and enemy templates: each builds and runs without a warning, and finds the
// named parts its behaviour looks for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/ChoppingBlock.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/objects/MovingPlatform.h"
#include "game/tiles/objects/Shooter.h"
#include "game/tiles/objects/Slime.h"
#include "game/tiles/objects/Spikes.h"

namespace tiletest {
namespace {

/// Where characters stand: the top of every floor, half a unit above its tile.
constexpr float kFloorTop = 0.5f;

class TrapTemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.loadSceneNow("TestScene"));
        engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
        engine.createObject("Player").setTag("Player");
    }
    engine::GameObject& build(const std::string& path, engine::Vector3 at = engine::Vector3(0)) {
        auto tpl = engine.assets().load<engine::Template>(path);
        EXPECT_TRUE(tpl) << path;
        engine::GameObject* go = tpl ? engine.instantiate(*tpl, at, engine::Quaternion(1, 0, 0, 0)) : nullptr;
        if (!go) throw std::runtime_error("no " + path);
        return *go;
    }
    engine::Engine engine;
};

TEST_F(TrapTemplatesTest, EveryTrapAndEnemyBuildsAndRunsWithoutAWarning) {
    engine::LogCapture log;
    int x = 0;
    for (const char* folder : {"tiles/traps", "tiles/enemies"})
        for (const auto& path : engine.assets().list(folder, ".prefab.json")) {
            SCOPED_TRACE(path);
            build(path, engine::Vector3(x += 10, 0, 0));
        }
    engine.runFor(3);
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(TrapTemplatesTest, TilesFindTheNamedPartsOfTheirModels) {
    auto& chop = *build("tiles/traps/ChoppingBlockTurning").getComponent<Brix::ChoppingBlock>();
    auto& shooter = *build("tiles/traps/ShooterLeft").getComponent<Brix::Shooter>();
    auto& spawner = *build("tiles/traps/SpawnerMixed").getComponent<Brix::EnemySpawnPoint>();
    auto& door = *build("tiles/traps/Door").getComponent<Brix::Door>();
    auto& button = *build("tiles/traps/Button").getComponent<Brix::ButtonTile>();
    auto& platform = *build("tiles/traps/MovingPlatform").getComponent<Brix::MovingPlatform>();
    auto& slime = *build("tiles/enemies/Slime").getComponent<Brix::Slime>();
    engine.runFrames(2);
    EXPECT_TRUE(chop.weaponStand && chop.weaponStand->stand && chop.axeHandle && chop.myAudio);
    EXPECT_TRUE(shooter.weaponStand && shooter.weaponStand->stand && shooter.barrel);
    EXPECT_TRUE(spawner.spawnPointTop && spawner.spawnPointLights && spawner.spawnLift &&
                spawner.spawnLiftGroundCollider);
    EXPECT_TRUE(door.door);
    EXPECT_TRUE(button.button);
    EXPECT_TRUE(platform.platform && platform.rail && platform.myAudio);
    EXPECT_TRUE(slime.characterController && slime.barrel && slime.bullet);
    // The harmful parts are tagged so.
    EXPECT_TRUE(chop.axeHandle->transform().find("Blade")->gameObject().compareTag("DungeonWeapon"));
}

TEST_F(TrapTemplatesTest, TheLeftShooterFiresTowardsThePatternsPlusXAndTheAxeFallsTheSameWay) {
    // Drawn patterns put their first column at +x; half a turn shows it on the left.
    auto& shooter = *build("tiles/traps/ShooterLeft").getComponent<Brix::Shooter>();
    auto& chop = *build("tiles/traps/ChoppingBlockLeft", engine::Vector3(0, 0, 20))
                      .getComponent<Brix::ChoppingBlock>();
    engine.runFrames(1, 0.01f);
    shooter.weaponStand->IsInView = true;
    chop.weaponStand->IsInView = true;
    engine.runFor(0.9f, 0.01f);  // the axe fell at a third of its 2 s rest
    ASSERT_TRUE(chop.axeDown);
    const engine::Vector3 blade = chop.axeHandle->transform().find("Blade")->position();
    EXPECT_NEAR(blade.x, 1.6f, 0.05f);
    EXPECT_NEAR(blade.y, kFloorTop + 1.0f, 0.05f);  // through a standing hero
    EXPECT_NEAR(blade.z, 20, 0.05f);

    engine.runFor(0.2f, 0.01f);  // the shot came half way through the rest
    auto bullets = engine.findObjectsOfType<Brix::Bullet>();
    ASSERT_EQ(bullets.size(), 1u);
    const engine::Vector3 at = bullets[0]->transform().position();
    EXPECT_GT(at.x, 0.2f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
    EXPECT_NEAR(at.y, kFloorTop + 0.55f, 0.05f);  // at a pot's and a hero's height, clear of the floor

    // The turret's tube points the way its bolts fly.
    const engine::Transform& tube = *shooter.barrel->transform().find("Tube");
    const engine::Vector3 axis = tube.rotation() * engine::Vector3(0, 1, 0);
    EXPECT_NEAR(std::fabs(axis.x), 1, 1e-3f);
    EXPECT_GT(tube.position().x - shooter.barrel->transform().position().x, 0.3f);
}

}  // namespace
}  // namespace tiletest
