// The level panels: start card, pause and its exits, the revival offer, lose and win panels, the
// coin-gift notice and the sound switches.
#include "engine/core/SceneManager.h"
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

using platform::PlayerPrefs;

class GameUIControllerTest : public LevelTest {
protected:
    // Kills the dragon in one call: 1000 is far above the starting health, so the end of the level
    // and its panels can be checked straight after it without another frame.
    void die() {
        frames(1);
        controller->TakeDamage(1000);
    }
};

TEST_F(GameUIControllerTest, TheStartCardOpensAfterASecondAndItsButtonStartsPlay) {
    makeLevel();
    engine().runFor(0.9f);
    EXPECT_FALSE(shown(ui->PointPanel));
    engine().runFor(0.2f);
    EXPECT_TRUE(shown(ui->PointPanel));
    // Controls are switched off by hand first, so the later check proves that closing the card
    // turns them on and not that they were on all along.
    touch->setControlsEnabled(false);
    ui->HidePointPanel();
    EXPECT_FALSE(shown(ui->PointPanel));
    EXPECT_TRUE(shown(ui->CommonPanel));
    EXPECT_TRUE(touch->controlsEnabled());
    EXPECT_FALSE(fireButton->enabled()) << "no charge yet";
    EXPECT_TRUE(shown(ui->GuideSet)) << "level 1 has the tutorial";
}

TEST_F(GameUIControllerTest, OtherLevelsNeverSwitchTheGuideOn) {
    makeLevel(false, 2);
    ui->HidePointPanel();
    EXPECT_FALSE(shown(ui->GuideSet));
}

// Pausing has to remember whether the guide was showing, because resuming restores that state and
// does not simply switch the guide on.
TEST_F(GameUIControllerTest, TheTutorialCardStandsAsideWhileThePausePanelShows) {
    makeLevel();
    ui->HidePointPanel();
    ASSERT_TRUE(shown(ui->GuideSet));
    ui->Pause();
    EXPECT_FALSE(shown(ui->GuideSet));
    ui->PuseResume();
    EXPECT_TRUE(shown(ui->GuideSet));
    ui->GuideSet->setActive(false);  // the tutorial is over: a pause brings nothing back
    ui->Pause();
    ui->PuseResume();
    EXPECT_FALSE(shown(ui->GuideSet));
}

TEST_F(GameUIControllerTest, EveryPauseExitRestoresTheTimeScale) {
    makeLevel();
    frames(1);
    // Each exit is called through a member pointer after its own Pause(). The time scale is
    // global, so leaving by restart or exit without restoring it would freeze the next scene at 0.
    // No frame runs inside the loop, so the same ui serves all four exits.
    for (auto exit : {&GameUIController::PuseResume, &GameUIController::ClosePausePanel,
                      &GameUIController::PuseRestart, &GameUIController::PuseExit}) {
        ui->Pause();
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_TRUE(shown(ui->PausePanel));
        EXPECT_EQ(text(ui->LevelNumber), "1");
        (ui.get()->*exit)();
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST_F(GameUIControllerTest, TheBackKeyPausesAndResumesOnlyWhilePlaying) {
    makeLevel();
    // Long enough for the start card to open, which it does after one second; the first back press
    // therefore meets the card and must be ignored.
    engine().runFor(1.1f);
    ui->OnBack();
    EXPECT_FALSE(shown(ui->PausePanel)) << "not over the start card";
    ui->HidePointPanel();
    ui->OnBack();
    EXPECT_TRUE(shown(ui->PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ui->OnBack();
    EXPECT_FALSE(shown(ui->PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    controller->TakeDamage(1000);
    ui->OnBack();
    EXPECT_FALSE(shown(ui->PausePanel)) << "not once the level has ended";
}

TEST_F(GameUIControllerTest, RevivalWithEnoughDiamondsPaysTenAndResumesPlay) {
    PlayerPrefs::SetInt("GameDiamonds", 25);
    makeLevel();
    die();
    EXPECT_EQ(text(ui->RevivalDiamonds), "25");
    // Charges left from before the death must make the fire button usable again after the revival,
    // as checked below.
    controller->AttackNumber = 2;
    ui->RevivalPlayer();
    EXPECT_EQ(GameData::GetDiamonds(), 15);
    EXPECT_FALSE(GameData::GameEnd);
    EXPECT_FALSE(GameData::PlayerDead);
    EXPECT_FALSE(shown(ui->RevivalPanel));
    EXPECT_TRUE(shown(ui->CommonPanel));
    EXPECT_TRUE(touch->controlsEnabled());
    EXPECT_TRUE(fireButton->enabled());
    // Two seconds longer than the whole ten-second offer, so a countdown that was still running
    // would have opened the lose panel by now.
    engine().runFor(12);
    EXPECT_FALSE(shown(ui->LosePanel)) << "the countdown stopped with the payment";
}

// The price is 10, so one payment leaves 25 - 10 = 15. A second call that paid again would leave
// 5, and there are enough diamonds for it, so only the closed offer can refuse it.
TEST_F(GameUIControllerTest, ARevivalIsPaidOncePerOffer) {
    PlayerPrefs::SetInt("GameDiamonds", 25);
    makeLevel();
    die();
    ui->RevivalPlayer();
    ui->RevivalPlayer();  // a second finger in the same frame
    EXPECT_EQ(GameData::GetDiamonds(), 15);
    engine().runFor(12);
    ui->RevivalPlayer();  // no offer open
    EXPECT_EQ(GameData::GetDiamonds(), 15);
}

TEST_F(GameUIControllerTest, RevivalWithTooFewDiamondsShowsTheLosePanelAndPaysNothing) {
    // One diamond short of the price of 10, the nearest amount that must be refused.
    PlayerPrefs::SetInt("GameDiamonds", 9);
    makeLevel();
    die();
    ui->RevivalPlayer();
    EXPECT_EQ(GameData::GetDiamonds(), 9);
    EXPECT_TRUE(shown(ui->LosePanel));
    EXPECT_FALSE(shown(ui->RevivalPanel));
    EXPECT_TRUE(GameData::GameEnd);
}

TEST_F(GameUIControllerTest, TheOfferRunsOutAfterTenSecondsOfGameTime) {
    makeLevel();
    die();
    // The bar loses 0.01 every 0.1 s, so it empties after 100 ticks, or ten seconds. Here 9.8 s
    // have run; the five paused seconds add nothing, and the last 0.4 s bring the total to 10.2 s.
    engine().runFor(9.8f);
    EXPECT_FALSE(shown(ui->LosePanel));
    ui->Pause();
    engine().runFor(5);
    EXPECT_FALSE(shown(ui->LosePanel)) << "the offer stands still while paused";
    ui->PuseResume();
    engine().runFor(0.4f);
    EXPECT_TRUE(shown(ui->LosePanel));
    EXPECT_FALSE(shown(ui->RevivalPanel));
}

TEST_F(GameUIControllerTest, ASecondDeathContinuesTheBarWhereTheFirstOfferStopped) {
    PlayerPrefs::SetInt("GameDiamonds", 30);
    makeLevel();
    die();
    engine().runFor(2);
    ui->RevivalPlayer();
    const float left = ui->RevivalPro->value();
    // Without this wait the next blow would fall within the grace, the dragon would survive and no
    // second offer would open.
    engine().runFor(controller->RevivalGrace + 0.5f);  // past the revival's grace
    controller->TakeDamage(1000);
    EXPECT_NEAR(ui->RevivalPro->value(), left, 1e-4f) << "the bar is not refilled";
    // The reopened countdown takes its first tick of 0.01 on the very next frame, not after a full
    // 0.1 s.
    frames(1);
    EXPECT_NEAR(ui->RevivalPro->value(), left - 0.01f, 1e-4f);
}

// Quick scenes make no revival offer, so there is no countdown to wait for and the lose panel is
// up in the same frame as the death.
TEST_F(GameUIControllerTest, DyingInAQuickSceneShowsTheLosePanelAtOnce) {
    makeLevel(/*quick=*/true);
    die();
    EXPECT_TRUE(shown(ui->LosePanel));
    EXPECT_FALSE(shown(ui->RevivalPanel));
}

TEST_F(GameUIControllerTest, LosePanelExitsAndTheWinPanelsNextButton) {
    struct Case {
        void (GameUIController::*button)();
        bool isNext, loseUpgrade;
    };
    for (const Case c :
         {Case{&GameUIController::LoseExit, false, false}, Case{&GameUIController::LoseUpGrade, false, true},
          Case{&GameUIController::NextLevel, true, false}}) {
        resetEngine();
        // IsNext and LoseUpGrade are static and survive the engine reset; without clearing them,
        // the flag set by one button would still be set in the next case.
        GameData::resetLevelFlags();
        makeLevel();
        frames(1);
        (ui.get()->*c.button)();
        // The scene change asked for by the button takes effect on a frame, so the active scene is
        // read only after one has run.
        frames(1);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "MainScene");
        EXPECT_EQ(GameData::IsNext, c.isNext);
        EXPECT_EQ(GameData::LoseUpGrade, c.loseUpgrade);
    }
}

TEST_F(GameUIControllerTest, TheCoinGiftNoticeShowsForASecond) {
    makeLevel();
    frames(1);
    controller->GiveCoins();
    EXPECT_EQ(controller->CurrentCoin, 10);
    EXPECT_EQ(text(controller->CoinLabel), "10");
    EXPECT_TRUE(shown(ui->GiveCoinsLabel));
    // The notice lasts one second from the gift, and 1.1 s passes that; the coins stay, only the
    // label goes.
    engine().runFor(1.1f);
    EXPECT_FALSE(shown(ui->GiveCoinsLabel));
}

// The stored value is also the index of the icon shown: 0 shows the first icon and 1 the second.
// Sound and music are stored apart, and a second press brings the first value back.
TEST_F(GameUIControllerTest, SoundSwitchesFlipTheStoredStateAndTheirIcons) {
    makeLevel();
    frames(1);
    EXPECT_TRUE(shown(ui->AudioButton[0]));
    EXPECT_TRUE(shown(ui->MusicButton[0]));
    ui->SetAudio();
    ui->SetMusic();
    EXPECT_EQ(GameData::GetAudio(), 1);
    EXPECT_EQ(GameData::GetMusic(), 1);
    EXPECT_TRUE(shown(ui->AudioButton[1]));
    EXPECT_FALSE(shown(ui->MusicButton[0]));
    ui->SetAudio();
    EXPECT_EQ(GameData::GetAudio(), 0);
    EXPECT_TRUE(shown(ui->AudioButton[0]));
}

}  // namespace
}  // namespace dragon::testing_support
