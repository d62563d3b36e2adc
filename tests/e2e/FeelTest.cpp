// What a player sees and hears at the moments of play, in the shipped scenes: the dragon's shadow on
// the ground, a hit that flashes and shakes (and neither with reduce motion on), a monster's death
// burst and sound, the win fanfare and the coins counting up, the tile hero's step dust and the
// lost-heart flash, and the reduce-motion switches of both settings panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppOptionsForTests.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/common/BlobShadow.h"
#include "game/common/EffectCue.h"
#include "game/common/HitFlash.h"
#include "game/common/ReduceMotion.h"
#include "game/common/ReduceMotionToggle.h"
#include "game/common/ScreenFlash.h"
#include "game/level/GameController.h"
#include "game/monsters/MonsterControl.h"
#include "game/state/GameData.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/Game3.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

using dragon::GameData;

// Each test launches a whole game headless at a fixed 1/60 s step, acts on it by clicks, device
// buttons, touches or direct calls, runs a set number of frames and reads the state of the
// components. launch must come first, as the other helpers work on the game it starts. Frame
// counts are times, so 30 frames are half a second of play. Where a test looks for a change, it
// takes the starting value just before the act and compares afterwards.
class FeelTest : public testing::Test {
protected:
    /// `reduceMotion` -1 leaves the saved choice as it is.
    void launch(const std::string& game, const std::string& scene, int reduceMotion = 0) {
        app::AppOptions o = e2etest::baseOptions(dir_, game + scene);
        o.game = game;
        o.scene = scene;
        o.headless = true;
        o.fixedDt = 1.0f / 60.0f;
        // Written before the app is built, so the choice is already stored when the game starts.
        // The default 0 is written too, which makes a run start with motion on whatever was saved;
        // only a negative value skips the write.
        if (reduceMotion >= 0)
            platform::PreferenceStore::open(o.dataDir)->setInt(game::ReduceMotion::kKey, reduceMotion);
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        ASSERT_EQ(engine().activeSceneName(), scene);
    }
    /// A dragon level, past its start card.
    void launchLevel(const std::string& scene, int number, bool reduceMotion = false) {
        GameData::CurrentLevelNumber = number;
        launch("dragon", scene, reduceMotion ? 1 : 0);
        // The card gets 1.5 s before its button is clicked, and the click has to land, then half a
        // second passes before the test acts.
        frames(90);
        ASSERT_TRUE(engine().system<engine::UiSystem>().click("LevelUI/Canvas/PointPanel/StartButton"));
        frames(30);
    }
    void frames(int n) {
        // A failed ASSERT returns from this helper only: the failure is recorded, but the calling
        // test goes on with its next line.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->iterate());
    }
    engine::Engine& engine() { return *app_->engine(); }
    // Counts systems with live particles, not the particles, so a burst of 50 adds one. Looping
    // systems are left out because an effect that runs all the time would blur the before and
    // after comparison.
    int liveParticleSystems() {
        int n = 0;
        for (engine::ParticleSystem* ps : engine().system<engine::ParticleSystemSystem>().systems())
            if (ps && ps->particleCount() > 0 && !ps->looping) ++n;
        return n;
    }
    int played(const char* clip) { return engine::Audio::recording()->playCount(clip); }

    // Members are destroyed in reverse order, so the app goes first, while its directory still
    // exists.
    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
};

TEST_F(FeelTest, TheDragonsShadowLiesOnTheGroundAndShrinksInAJump) {
    launchLevel("Scene1", 1);
    engine::GameObject* dragon = engine().find("PlayerDragon");
    ASSERT_TRUE(dragon);
    auto* shadow = dragon->getComponentInChildren<game::BlobShadow>();
    ASSERT_TRUE(shadow);
    auto* disc = shadow->getComponent<engine::MeshRenderer>();
    // Standing: under the feet, on the grass, full size.
    EXPECT_TRUE(disc->enabled());
    EXPECT_NEAR(shadow->transform().position().y, dragon->transform().position().y, 0.1f);
    EXPECT_NEAR(shadow->transform().position().x, dragon->transform().position().x, 1e-3f);
    // Width and ground height are kept from the standing pose, as the checks in the air compare
    // against them.
    const float standing = disc->bounds().size().x;
    const float groundY = shadow->transform().position().y;

    // The button is held through one frame so that the game sees the press. With the 18 frames
    // after it the check falls about 0.32 s into the jump, when the dragon must be more than 1
    // unit up.
    engine::Input::source().setDeviceButton(1, true);
    frames(1);
    engine::Input::source().setDeviceButton(1, false);
    frames(18);
    ASSERT_GT(dragon->transform().position().y, groundY + 1) << "the dragon did not jump";
    EXPECT_NEAR(shadow->transform().position().y, groundY, 0.05f) << "the shadow left the ground";
    EXPECT_LT(disc->bounds().size().x, standing * 0.95f);
    EXPECT_LT(disc->renderMaterial().color.a, disc->sharedMaterial()->color.a) << "the shadow did not fade";
}

// FeelTest already derives from testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class HurtFeelTest : public FeelTest, public testing::WithParamInterface<bool> {};

TEST_P(HurtFeelTest, AHitFlashesTheDragonAndShakesTheViewUnlessMotionIsReduced) {
    const bool calm = GetParam();
    launchLevel("Scene1", 1, calm);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    auto* flash = engine().find("PlayerDragon")->getComponent<game::HitFlash>();
    ASSERT_TRUE(flash);
    const engine::Vector3 before = camera->transform().position();

    dragon::GameController::Instance()->TakeDamage(3);
    frames(2);
    EXPECT_EQ(flash->flashing(), !calm);
    // With reduced motion the offset must be exactly zero, not merely small: no shake may start at
    // all.
    const float shaken = glm::length(camera->viewOffset);
    if (calm)
        EXPECT_EQ(shaken, 0.0f);
    else
        EXPECT_GT(shaken, 0.01f);
    // The shake moves the drawn view, never the object the follow places, nor the view that
    // visibility and screen points use (play goes the same with or without it).
    EXPECT_LT(glm::length(camera->transform().position() - before), 0.05f);
    // The same world point goes through both matrices, so any difference between the results is
    // the shake alone. The 1 as fourth component makes the camera's translation count.
    const engine::Vector3 seen = camera->drawnViewMatrix() * engine::Vector4(before, 1);
    const engine::Vector3 played = camera->worldToCameraMatrix() * engine::Vector4(before, 1);
    if (calm)
        EXPECT_EQ(seen, played);
    else
        EXPECT_GT(glm::length(seen - played), 0.01f);

    // Three quarters of a second later the offset must be exactly zero, so a shake that only fades
    // towards zero would fail.
    frames(45);
    EXPECT_FALSE(flash->flashing());
    EXPECT_EQ(glm::length(camera->viewOffset), 0.0f) << "the shake did not settle";
}

INSTANTIATE_TEST_SUITE_P(Motion, HurtFeelTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

TEST_F(FeelTest, AMonsterKilledBurstsWithASound) {
    // The start card stays up here, since the damage is dealt by a direct call and needs no play.
    GameData::CurrentLevelNumber = 2;
    launch("dragon", "Scene2");
    frames(10);
    auto* monster = engine().findObjectOfType<dragon::MonsterControl>();
    ASSERT_TRUE(monster);
    const int bursts = liveParticleSystems(), sounds = played("audio/smash");
    monster->TakeDamage();
    frames(2);
    EXPECT_GT(liveParticleSystems(), bursts) << "the kill made no particles";
    EXPECT_EQ(played("audio/smash"), sounds + 1);
}

TEST_F(FeelTest, TheWinPlaysTheFanfareAndCountsTheCoinsUp) {
    launchLevel("Scene1", 1);
    auto* level = dragon::GameController::Instance();
    // The coins are set before the win, and the count is read at three moments: "0" after 1 frame,
    // strictly between 0 and 12 after 31, and "12" after 91.
    level->SetGameCoins(12);
    level->GameWin();
    frames(1);
    auto* coins = engine().find("LevelUI/Canvas/WinPanel/CoinRow/CoinsText")->getComponent<engine::Text>();
    EXPECT_EQ(played("audio/win"), 1);
    EXPECT_EQ(coins->text(), "0") << "the count starts from nothing";
    frames(30);
    const int midway = std::stoi(coins->text());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 12);
    frames(60);
    EXPECT_EQ(coins->text(), "12");
}

TEST_F(FeelTest, TheTileHeroKicksUpDustAndALostHeartFlashesTheScreen) {
    launch("tiles", "Game3");
    // Looked up anew on each call, because the object may not exist yet in the first frames.
    auto game = [&] { return engine().findObjectOfType<Brix::Game3>(); };
    // Waits up to 600 frames, 10 s, for the patterns; if they never load, the assertion below
    // reports it.
    for (int i = 0; i < 600 && !(game() && game()->patternsLoaded); ++i) frames(1);
    ASSERT_TRUE(game() && game()->activeCharacter);
    frames(30);
    ASSERT_TRUE(engine().system<engine::UiSystem>().click("Canvas/TapToStart"));
    frames(30);
    engine::GameObject* hero = game()->activeCharacter.get();

    const int dust = liveParticleSystems();
    auto& in = engine::Input::source();
    const engine::Vector2 mid(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.4f);
    const float cell = engine::Screen::height() * 0.12f;
    // One finger, id 1, drags a cell's length along y, with a frame between the steps so each is
    // seen. On a screen 720 high the cell is 86.4, so the touch goes from 288 through 331.2 to
    // 374.4.
    in.touchBegin(1, mid);
    frames(1);
    in.touchMove(1, mid + engine::Vector2(0, cell * 0.5f));
    frames(1);
    in.touchEnd(1, mid + engine::Vector2(0, cell));
    frames(3);
    EXPECT_GT(liveParticleSystems(), dust) << "the step left no dust";

    auto* flash = hero->getComponentInChildren<game::ScreenFlash>(true);
    ASSERT_TRUE(flash);
    auto* image = flash->getComponent<engine::Image>();
    EXPECT_FALSE(image->enabled());
    // The cue is fired by name, so this checks the answer to "Hurt", not the loss of a heart
    // itself.
    game::EffectCue::fire(*hero, "Hurt");
    frames(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_GT(image->color().a, 0.1f);
    EXPECT_GT(glm::length(engine::Camera::main()->viewOffset), 0.0f);
    frames(40);
    EXPECT_FALSE(image->enabled()) << "the flash did not fade";
}

TEST_F(FeelTest, BothSettingsPanelsSwitchReduceMotionAndKeepIt) {
    struct Panel {
        const char* game;
        const char* scene;
        const char* open;  // the button that opens the panel
        const char* motionSwitch;
    };
    for (const Panel& p :
         {Panel{"dragon", "MainScene", "Canvas/TopBar/SettingsButton", "Canvas/SettingPanel/MotionSwitch"},
          Panel{"tiles", "Game3", "Canvas/SettingsButton", "Canvas/SettingsMenu/Card/MotionSwitch"}}) {
        SCOPED_TRACE(p.scene);
        launch(p.game, p.scene);
        frames(60);
        auto& ui = engine().system<engine::UiSystem>();
        ASSERT_TRUE(ui.click(p.open));
        frames(30);
        // The switch's "On" side (found through the switch: an inactive object is not found by path).
        auto on = [&] {
            // Goes through engine() on each call, so the same lambda also serves the second run.
            // The ui reference belongs to the first run's engine, which is why the later click
            // fetches the system again.
            return engine().find(p.motionSwitch)->getComponent<game::ReduceMotionToggle>()->On.get();
        };
        EXPECT_FALSE(on()->activeSelf());
        ASSERT_TRUE(ui.click(p.motionSwitch));
        frames(1);
        EXPECT_TRUE(game::ReduceMotion::enabled());
        EXPECT_TRUE(on()->activeSelf());
        // Saved: the next run reads it back and the switch shows it.
        app_.reset();
        // The -1 keeps launch from writing the setting, so what is read back is what the switch
        // saved.
        launch(p.game, p.scene, -1);
        frames(60);
        EXPECT_TRUE(game::ReduceMotion::enabled());
        ASSERT_TRUE(engine().system<engine::UiSystem>().click(p.open));
        frames(30);
        EXPECT_TRUE(on()->activeSelf());
        // launch builds the new app before it replaces the old one, so app_ is emptied first and
        // two games never exist at once.
        app_.reset();
    }
}

}  // namespace
