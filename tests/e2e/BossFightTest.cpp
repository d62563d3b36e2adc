// The boss arenas as shipped, played headless: a dragon standing in the arena is charged and
// struck, a breath does not fell the boss, and the gate on the way on stays shut until it falls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AppOptionsForTests.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/level/GameController.h"
#include "game/monsters/MonsterControl.h"
#include "game/state/GameData.h"
#include "support/TempDir.h"

namespace {

using dragon::GameData;

struct Arena {
    const char* scene;
    int levelNumber;
    const char* arena;  // the arena's object in the scene
    const char* boss;   // the boss below it
};

class BossFightTest : public testing::TestWithParam<Arena> {
protected:
    void seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) ASSERT_TRUE(app_->iterate());
    }
    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
};

TEST_P(BossFightTest, TheBossStrikesTheDragonInItsArenaAndTakesMoreThanOneBreath) {
    const Arena& a = GetParam();
    GameData::CurrentLevelNumber = a.levelNumber;
    app::AppOptions o = e2etest::baseOptions(dir_, a.scene);
    o.headless = true;
    o.scene = a.scene;
    o.fixedDt = 1.0f / 60.0f;
    o.seed = 5;
    app_ = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(app_->setUp());
    engine::Engine& engine = *app_->engine();
    seconds(0.1f);
    engine.system<engine::UiSystem>().click("LevelUI/Canvas/PointPanel/StartButton");
    seconds(0.1f);

    engine::GameObject* arena = engine.find(a.arena);
    engine::GameObject* boss = engine.find(std::string(a.arena) + "/" + a.boss);
    engine::GameObject* gate = engine.find(std::string(a.arena) + "/Gate");
    engine::GameObject* dragon = engine.findWithTag("Player");
    auto* level = dragon::GameController::Instance();
    ASSERT_TRUE(arena && boss && gate && dragon && level);
    auto* bossBody = boss->getComponent<dragon::MonsterControl>();
    ASSERT_TRUE(bossBody);

    // The dragon walks in (set down on the arena floor, 5 units before the boss) and stands still.
    dragon->transform().setPosition(arena->transform().position() + engine::Vector3(-5, 0.05f, 0));
    const int full = level->CurrentBlood;
    for (int s = 0; s < 10 && level->CurrentBlood == full; ++s) seconds(1);
    EXPECT_LT(level->CurrentBlood, full) << "the boss charged and struck the dragon standing in its arena";
    EXPECT_FALSE(GameData::GameEnd) << "one blow does not end the level";
    const engine::Vector3 arenaAt = arena->transform().position(), bossAt = boss->transform().position();
    EXPECT_LT(std::abs(bossAt.x - arenaAt.x), 9.0f) << "the boss keeps to its arena";
    EXPECT_GT(bossAt.y, arenaAt.y) << "standing on the arena floor";

    // Each breath takes a share of its health; the gate holds while it stands.
    const int health = bossBody->CurrentBlood;
    bossBody->TakeDamage();  // what the breath's particles call
    EXPECT_FALSE(bossBody->isDying()) << "one breath does not fell a boss";
    EXPECT_LT(bossBody->CurrentBlood, health);
    int breaths = 1;
    while (!bossBody->isDying() && breaths < 20) {
        seconds(dragon::MonsterControl::kBreathHitPause);
        if (!gate->activeSelf()) break;
        bossBody->TakeDamage();
        ++breaths;
    }
    EXPECT_GE(breaths, 3);
    EXPECT_TRUE(bossBody->isDying());
    EXPECT_FALSE(gate->activeSelf()) << "the way on opens when the boss falls";
}

const Arena kArenas[] = {
    {"Scene2", 2, "BoarArena", "Toon Wild Boar Boss"},
    {"Scene4", 4, "KeeperArena", "Toon Crystal Keeper Boss"},
    {"Scene6", 6, "DragonArena", "Toon Dragon Boss"},
    {"Scene8", 8, "BatArena", "Toon Bat Boss"},
    {"Scene9", 9, "GhostArena", "Toon Ghost Boss"},
    {"Scene10", 10, "RockArena", "Toon Rock Golem Boss"},
};

INSTANTIATE_TEST_SUITE_P(Arenas, BossFightTest, testing::ValuesIn(kArenas),
                         [](const testing::TestParamInfo<Arena>& info) {
                             return std::string(info.param.scene);
                         });

}  // namespace
