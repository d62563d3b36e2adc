// The player's contact rules: checkpoints, dungeon weapons, the goal flag, fire pickups, deadly
// ground and the quick-scene rule that any hit ends the level.
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

// Uses an ordinary level; the test for quick scenes throws that level away and builds its own.
class PlayerControllerTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        makeLevel();
        frames(1);
    }
};

TEST_F(PlayerControllerTest, DeadlyGroundTakesHalfTheHealthAndPutsTheDragonBackAtTheCheckpoint) {
    auto& ground = tagged("DeadGrid");
    auto& checkpoint = tagged("ResetPos", {4, 1, 0});
    enter(checkpoint);
    // Each hit takes half of the full health, not half of what is left. From 35 the loss is 17
    // each time: 35 to 18, then 18 to 1. The third hit, after the loop, stops at 0.
    for (int expected : {18, 1}) {
        // Moves the dragon away from the checkpoint, so the position checked at the end of the
        // round proves it was put back.
        player->transform().setPosition({9, -3, 0});
        collide(ground);
        EXPECT_EQ(controller->CurrentBlood, expected);
        EXPECT_TRUE(GameData::PlayerDead);
        EXPECT_TRUE(playerVisible()) << "no flicker for deadly ground";
        // Stops at 1.9 s and then 2.1 s, on both sides of the two seconds the dragon stays down.
        engine().runFor(1.9f);
        EXPECT_TRUE(GameData::PlayerDead);
        engine().runFor(0.2f);
        EXPECT_FALSE(GameData::PlayerDead);
        EXPECT_EQ(player->transform().position(), engine::Vector3(4, 1, 0));
    }
    collide(ground);
    EXPECT_EQ(controller->CurrentBlood, 0);
    EXPECT_TRUE(GameData::GameEnd);
    EXPECT_TRUE(shown(ui->RevivalPanel));
}

TEST_F(PlayerControllerTest, DungeonWeaponDamageGrowsWithTheDragonLevel) {
    // The damage is the dragon level plus 5: level 1 gives 6, level 3 gives 8 and level 15 gives
    // 20.
    for (const auto& [level, damage] : {std::pair{1, 6}, {3, 8}, {15, 20}}) {
        SCOPED_TRACE(level);
        // The level has to be set before makeLevel(), so every row needs a new engine and a new
        // scene.
        resetEngine();
        setDragonLevel(level);
        makeLevel();
        frames(1);
        enter(tagged("DungeonWeapon"));
        // Measured as health lost, so the row does not depend on how much health a dragon of that
        // level has.
        EXPECT_EQ(controller->MaxBlood - controller->CurrentBlood, damage);
        EXPECT_TRUE(playerHidden()) << "a weapon hit flickers";
    }
}

TEST_F(PlayerControllerTest, TwoFirePickupsGiveSixChargesAndEnableTheButton) {
    // Hidden first, so the enabled button below can only be the work of the pickups. Each pickup
    // adds three charges.
    controller->HideFireButton();
    auto& first = tagged("FireAttack");
    auto& second = tagged("FireAttack");
    enter(first);
    enter(second);
    EXPECT_EQ(controller->AttackNumber, 6);
    EXPECT_TRUE(fireButton->enabled());
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
}

TEST_F(PlayerControllerTest, NothingCountsWhileTheDragonLiesOnDeadlyGround) {
    auto& start = tagged("ResetPos", {1, 0, 0});
    enter(start);
    collide(tagged("DeadGrid"));
    // Taken after the first hit, as the value that the weapon and the second ground contact must
    // leave alone.
    const int health = controller->CurrentBlood;
    // If this checkpoint counted, the dragon would come back at x = 7 and not at x = 1.
    enter(tagged("ResetPos", {7, 0, 0}));
    enter(tagged("WinFlag"));
    enter(tagged("DungeonWeapon"));
    collide(tagged("DeadGrid"));
    EXPECT_EQ(controller->CurrentBlood, health);
    EXPECT_FALSE(GameData::GameEnd);
    engine().runFor(2.1f);
    EXPECT_EQ(player->transform().position(), engine::Vector3(1, 0, 0));
}

TEST_F(PlayerControllerTest, TheFlagWinsAndAnEarlierCheckpointMovesThePutBackPointBack) {
    enter(tagged("ResetPos", {2, 0, 0}));
    enter(tagged("ResetPos", {8, 0, 0}));
    // The last checkpoint touched wins, even when it lies behind one reached earlier.
    auto& first = tagged("ResetPos", {2, 0, 0});
    enter(first);
    EXPECT_EQ(player->PlayerResetPos, engine::Vector3(2, 0, 0));
    enter(tagged("Coin"));  // not this component's business
    EXPECT_FALSE(GameData::GameEnd);
    enter(tagged("WinFlag"));
    EXPECT_TRUE(GameData::GameEnd);
    EXPECT_EQ(GameData::GetDiamonds(), 2);
}

TEST_F(PlayerControllerTest, InAQuickSceneAnyHitEndsTheLevelAndAFlagAfterwardsWinsNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> hits = {
        {"weapon", [this] { enter(tagged("DungeonWeapon")); }},
        {"deadly ground", [this] { collide(tagged("DeadGrid")); }},
        {"monster", [this] { player->TakeDamege(1); }},
    };
    // The level flags are static and survive resetEngine(), so they are cleared too. Otherwise
    // GameEnd from the previous row would make this one pass or fail wrongly.
    for (const auto& [name, hit] : hits) {
        SCOPED_TRACE(name);
        resetEngine();
        GameData::resetLevelFlags();
        makeLevel(/*quick=*/true);
        frames(1);
        hit();
        EXPECT_TRUE(GameData::GameEnd);
        // The level is lost without any health being taken, which sets quick scenes apart from
        // ordinary levels.
        EXPECT_EQ(controller->CurrentBlood, controller->MaxBlood);
        EXPECT_TRUE(shown(ui->LosePanel));
        // The level is already lost, so the flag must pay no diamonds and must not open the win
        // panel beside the lose panel.
        enter(tagged("WinFlag"));
        EXPECT_EQ(GameData::GetDiamonds(), 0);
        EXPECT_FALSE(shown(ui->WinPanel));
    }
}

TEST_F(PlayerControllerTest, MonsterDamageOutsideQuickScenesGoesToTheController) {
    // Set by hand to show that taking monster damage clears it.
    GameData::DamageGrid = true;
    player->TakeDamege(4);
    EXPECT_FALSE(GameData::DamageGrid);
    // Full health is 35 here, and 35 - 4 = 31.
    EXPECT_EQ(controller->CurrentBlood, 31);
    EXPECT_TRUE(playerHidden());
}

}  // namespace
}  // namespace dragon::testing_support
