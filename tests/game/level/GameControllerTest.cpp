// The level controller: health by dragon level, damage and the flicker, the loss, the win and its
// rewards, fire charges and the revival.
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

using platform::PlayerPrefs;

// Adds no state of its own: controller, ui, touch, player and fireButton come from LevelTest, and
// each test calls makeLevel() before it uses them.
class GameControllerTest : public LevelTest {};

// The three cases lie on straight lines: health is 30 + 5 * level and attack is 5 + level, so
// level 7 gives 65 and 12.
TEST_F(GameControllerTest, HealthAndAttackFollowTheDragonLevel) {
    struct Case {
        int level, health, attack;
    };
    for (const Case c : {Case{1, 35, 6}, Case{7, 65, 12}, Case{15, 105, 20}}) {
        SCOPED_TRACE(c.level);
        // A new engine for each case, and the dragon level set before makeLevel(), because the
        // figures are read straight after it with no frame run in between.
        resetEngine();
        setDragonLevel(c.level);
        makeLevel();
        EXPECT_EQ(controller->MaxBlood, c.health);
        EXPECT_EQ(controller->CurrentBlood, c.health);
        EXPECT_EQ(controller->PlayerAttackPower, c.attack);
        EXPECT_EQ(text(controller->MaxBloodLabel), std::to_string(c.health));
        EXPECT_EQ(text(controller->CurrentBloodLabel), std::to_string(c.health));
    }
}

TEST_F(GameControllerTest, StartingALevelClearsTheEndFlags) {
    // The flags are static and outlive a level, so they are set as a lost level would leave them;
    // a level that kept them would begin as already ended.
    GameData::GameEnd = GameData::PlayerDead = true;
    makeLevel();
    EXPECT_FALSE(GameData::GameEnd);
    EXPECT_FALSE(GameData::PlayerDead);
    EXPECT_EQ(controller->AttackNumber, 0);
    EXPECT_EQ(GameController::Instance(), controller.get());
}

TEST_F(GameControllerTest, QuickScenesShowNoHealth) {
    makeLevel(/*quick=*/true);
    EXPECT_EQ(text(controller->MaxBloodLabel), "");
}

// With the starting 35 health, a hit of 10 leaves 25, and the bar holds the fraction 25/35, not
// the number itself.
TEST_F(GameControllerTest, AHitLeavesHealthAndFlickersTheDragonThenShowsIt) {
    makeLevel();
    frames(1);
    controller->TakeDamage(10);
    EXPECT_EQ(controller->CurrentBlood, 25);
    EXPECT_EQ(text(controller->CurrentBloodLabel), "25");
    EXPECT_FLOAT_EQ(controller->BloodProgress->value(), 25.0f / 35.0f);
    EXPECT_TRUE(playerHidden());
    bool flipped = false;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // The result is gathered over 30 frames because the frame on which the dragon reappears
        // depends on the flicker rate; a check at one fixed frame could fall on a hidden phase.
        flipped |= playerVisible();
    }
    EXPECT_TRUE(flipped) << "the dragon blinks during the flicker";
    // By now 70 frames have passed since the hit, enough for the whole flicker to be over.
    frames(40);
    EXPECT_TRUE(playerVisible()) << "every flicker ends with the dragon shown";
    EXPECT_FALSE(GameData::GameEnd);
}

// The dragon is created last here, so the controller cannot find it while it is being made itself;
// after one frame PlayerSet must point to it, or the damage would have nothing to hide.
TEST_F(GameControllerTest, ADragonMadeAfterTheControllerIsTheOneItHurts) {
    makeLevel(/*quick=*/false, /*levelNumber=*/1, /*dragonLast=*/true);
    frames(1);
    EXPECT_EQ(controller->PlayerSet.get(), player.get());
    controller->TakeDamage(10);
    EXPECT_TRUE(playerHidden()) << "the flicker reaches the dragon";
}

TEST_F(GameControllerTest, DamageFromDeadlyGroundDoesNotFlicker) {
    makeLevel();
    frames(1);
    // This flag marks the damage as coming from the ground: the health still drops from 35 to 25,
    // but the dragon stays visible.
    GameData::DamageGrid = true;
    controller->TakeDamage(10);
    frames(2);
    EXPECT_TRUE(playerVisible());
    EXPECT_EQ(controller->CurrentBlood, 25);
}

TEST_F(GameControllerTest, AZeroFlickerRateStillEndsTheFlicker) {
    makeLevel();
    // A rate of zero gives no usable blink interval, yet the flicker must still finish within the
    // 70 frames and leave the dragon visible.
    controller->FlickersPerSecond = 0;
    frames(1);
    controller->TakeDamage(1);
    frames(70);
    EXPECT_TRUE(playerVisible());
}

TEST_F(GameControllerTest, AKillAndMoreHitsInTheSameFrameLoseOnceWithOneCountdown) {
    PlayerPrefs::SetInt("GameDiamonds", 25);
    makeLevel();
    frames(1);
    // This hit takes exactly the full 35, so the two that follow reach a dead dragon. They must
    // neither push the health below 0 nor open the offer again, which would start a second
    // countdown on the same bar.
    controller->TakeDamage(35);
    controller->TakeDamage(5);
    controller->TakeDamage(35);
    EXPECT_EQ(controller->CurrentBlood, 0);
    EXPECT_TRUE(GameData::PlayerDead);
    EXPECT_TRUE(GameData::GameEnd);
    EXPECT_TRUE(shown(ui->RevivalPanel));
    EXPECT_FALSE(shown(ui->CommonPanel));
    EXPECT_FALSE(touch->controlsEnabled());
    EXPECT_EQ(text(ui->RevivalDiamonds), "25");
    ui->ShowRevialPanel();  // a second opening restarts nothing either
    // The tolerance of 0.011 below allows for one 0.01 tick more or less, but is far too narrow to
    // accept the 0.8 of a doubled countdown.
    engine().runFor(1.0f, 1.0f / 60.0f);
    // One countdown drains 0.01 per 0.1 s: about 0.9 after a second (two would give 0.8).
    EXPECT_NEAR(ui->RevivalPro->value(), 0.9f, 0.011f);
}

TEST_F(GameControllerTest, WinningANumberedLevelSavesCoinsDiamondsAndTheNextLevelOnce) {
    PlayerPrefs::SetInt("GameCoins", 100);
    makeLevel(false, 4);
    frames(1);
    controller->SetGameCoins(10);
    controller->SetGameCoins(7);
    controller->GameWin();
    // The second win must pay nothing: the store ends at 100 + 10 + 7 = 117 coins and 2 diamonds,
    // while the panel shows only the 17 earned in this level.
    controller->GameWin();
    EXPECT_EQ(GameData::GetCoins(), 117);
    EXPECT_EQ(GameData::GetDiamonds(), 2);
    EXPECT_GE(GameData::GetGameLevel(), 5);
    EXPECT_TRUE(shown(ui->WinPanel));
    EXPECT_EQ(text(ui->CoinsText), "17");
    EXPECT_FALSE(touch->controlsEnabled());
    controller->TakeDamage(100);
    EXPECT_EQ(controller->CurrentBlood, 35) << "a won level takes no damage";
    EXPECT_FALSE(shown(ui->RevivalPanel));
}

// A quick scene pays 1 diamond where a numbered level pays 2, and it unlocks the level after
// CurrentLevelNumber, here 3 + 1 = 4.
TEST_F(GameControllerTest, QuickSceneWinPaysOneDiamondAndUnlocksAfterTheLastNumberedLevel) {
    GameData::CurrentLevelNumber = 3;
    makeLevel(/*quick=*/true, 3);
    frames(1);
    controller->GameWin();
    EXPECT_EQ(GameData::GetDiamonds(), 1);
    EXPECT_EQ(GameData::GetGameLevel(), 4);
}

TEST_F(GameControllerTest, FireChargesNeverGoBelowZeroAndTheLastOneDisablesTheButton) {
    makeLevel();
    controller->ShowFireButton();
    controller->SetAttackNumber(1);
    controller->SetAttackNumber(-1);
    EXPECT_EQ(controller->AttackNumber, 0);
    EXPECT_FALSE(fireButton->enabled());
    // Enables the button again with no charge left, so that the next call shows the difference:
    // going from 1 to 0 disables it, while a call at 0 changes neither the count nor the button.
    controller->ShowFireButton();
    controller->SetAttackNumber(-1);
    EXPECT_EQ(controller->AttackNumber, 0);
    EXPECT_TRUE(fireButton->enabled()) << "below zero the button keeps its state";
}

// The player who paid gets a moment to get away from what caught the dragon: monsters cannot
// hurt it for the revival's grace (the dragon flickers), deadly ground still can.
TEST_F(GameControllerTest, AfterARevivalMonstersSpareTheDragonForAMomentThenHitFullHealth) {
    PlayerPrefs::SetInt("GameDiamonds", 25);
    makeLevel();
    frames(1);
    controller->TakeDamage(40);
    ui->RevivalPlayer();
    EXPECT_EQ(controller->CurrentBlood, 35);
    EXPECT_FLOAT_EQ(controller->BloodProgress->value(), 1);
    // The bite goes through the player, as a monster's does, and is dropped there or in the
    // controller while the grace lasts.
    player->TakeDamege(10);  // the monster that caught it bites again at once
    EXPECT_EQ(controller->CurrentBlood, 35) << "spared during the grace";
    // Names the source of the next damage. A fall is not covered by the grace, so 35 - 17 leaves
    // 18.
    controller->harmedBy(GameController::Harm::Fall);
    controller->TakeDamage(17);
    EXPECT_EQ(controller->CurrentBlood, 18) << "a fall still counts";
    // RevivalGrace is in seconds and 60 frames make one; the two extra frames cover the rounding
    // down by int().
    frames(int(controller->RevivalGrace * 60) + 2);
    player->TakeDamege(10);
    EXPECT_EQ(controller->CurrentBlood, 8) << "after the grace a bite counts again";
}

TEST_F(GameControllerTest, InstanceIsClearedWhenTheLevelGoes) {
    makeLevel();
    engine().destroy(&controller->gameObject());
    // The check comes a frame after destroy(), when the controller is gone; a static pointer left
    // set would dangle into the next level.
    frames(1);
    EXPECT_EQ(GameController::Instance(), nullptr);
}

}  // namespace
}  // namespace dragon::testing_support
