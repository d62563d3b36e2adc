// The tile game's mode scenes as a player enters them, from the title's buttons: each one plays the
// trap sounds, the floors' volume comes back from a trip through the title, and the board levels'
// HUD shows the hearts the hero has left; in the endless run and the board levels a first swipe
// either way is a safe step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "app/runner/GameApp.h"
#include "e2e/AppOptionsForTests.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/Game1.h"
#include "game/tiles/modes/Game2.h"
#include "game/tiles/modes/Game3.h"
#include "game/tiles/objects/Spikes.h"
#include "game/tiles/patterns/BoardManager.h"
#include "support/TempDir.h"

namespace {

// Drives the tile game's mode scenes headlessly: a test starts an app on the title, clicks buttons
// by their canvas path, and runs frames until the scene or hero it waits for is there. All of it
// works on app_, which e() and ui() dereference, so open() has to come before either of them.
// Tests that go through several modes start a new app for each case, so no scene state carries
// over. Checks read live objects (audio source, slider, hearts, character controller) rather than
// rendered output.
class TilesScenes : public testing::Test {
public:
    // Public along with ui() because the mode table's lambdas reach them through a TilesScenes&,
    // and a TEST_F body, being a derived class, may not use protected members through a base
    // reference.
    engine::Engine& e() { return *app_->engine(); }
    engine::UiSystem& ui() { return e().system<engine::UiSystem>(); }

protected:
    void TearDown() override { app_.reset(); }
    void frame() { ASSERT_TRUE(app_->iterate()); }

    // The loops pass a different name for each case while dir_ stays the same for the whole test.
    void open(const std::string& name) {
        app_ = std::make_unique<app::GameApp>(e2etest::tilesOptions(dir_, name, "Title"));
        ASSERT_TRUE(app_->setUp());
        for (int i = 0; i < 30; ++i) frame();
    }
    // Runs at most the given number of frames and tests the condition before each one, so a
    // condition that already holds costs no frame. It calls iterate() itself because ASSERT macros
    // need a function returning void; an app that stops ends the wait with false.
    bool waitFor(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            if (!app_->iterate()) return false;
        }
        // Asked once more so that a condition met by the very last frame still counts. This means
        // done() can run twice on success and should have no side effects.
        return done();
    }

    // Declared before app_ so that it is destroyed after it: the app is gone before its directory.
    testsupport::TempDir dir_;
    std::unique_ptr<app::GameApp> app_;
};

TEST_F(TilesScenes, EveryModeSceneEnteredFromTheTitlePlaysTheTrapSounds) {
    struct Mode {
        const char* button;
        const char* scene;
        // What the player presses once the scene is up, and where the hero is then.
        std::function<bool(TilesScenes&)> play;
        // Gives null until the mode has its character, which is why the test polls it instead of
        // asking once.
        std::function<engine::GameObject*(TilesScenes&)> hero;
    };
    const Mode modes[] = {
        {"Canvas/Floors/Play", "Game3", [](TilesScenes& t) { return t.ui().click("Canvas/TapToStart"); },
         [](TilesScenes& t) -> engine::GameObject* {
             auto* g = t.e().findObjectOfType<Brix::Game3>();
             return g ? g->activeCharacter.get() : nullptr;
         }},
        {"Canvas/Endless/Play", "Game1",
         [](TilesScenes& t) { return t.ui().click("Canvas/StartPanel/Card/Play"); },
         [](TilesScenes& t) -> engine::GameObject* {
             auto* g = t.e().findObjectOfType<Brix::Game1>();
             return g ? g->activeCharacter.get() : nullptr;
         }},
        {"Canvas/Boards/Play", "Game2",
         [](TilesScenes& t) { return t.ui().click("UI/MenuPanel/Card/Start"); },
         [](TilesScenes&) -> engine::GameObject* {
             auto* g = Brix::Game2::instance();
             return g && g->boardScript ? g->boardScript->activeCharacter.get() : nullptr;
         }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.scene);
        open(m.scene);
        ASSERT_TRUE(ui().click(m.button));
        ASSERT_TRUE(waitFor([&] { return e().activeSceneName() == m.scene; }, 240));
        for (int i = 0; i < 120; ++i) frame();
        ASSERT_TRUE(m.play(*this));
        ASSERT_TRUE(waitFor([&] { return m.hero(*this) != nullptr; }, 240));
        // A spike bed in view beside the hero, as a pattern would lay it.
        auto spikes = e().assets().load<engine::Template>("tiles/traps/Spikes");
        ASSERT_TRUE(spikes);
        // The bed is placed at the hero's position at this moment, so the wait for a non-null hero
        // has to come first.
        engine::GameObject* bed =
            e().instantiate(*spikes, m.hero(*this)->transform().position(), engine::Quaternion(1, 0, 0, 0));
        ASSERT_TRUE(bed);
        auto* trap = bed->getComponent<Brix::Spikes>();
        ASSERT_TRUE(trap && trap->myAudio);
        bool heard = false;
        // Sampled after each frame, up to 360 of them, and one frame with a clip playing is
        // enough. The source is fetched anew each time, and a null source or a missing clip counts
        // as silence.
        for (int i = 0; i < 60 * 6 && !heard; ++i) {
            frame();
            engine::AudioSource* audio = trap->myAudio.get();
            heard = audio && audio->clip() && audio->isPlaying();
        }
        EXPECT_TRUE(heard) << "the spikes rose and sank in silence";
        // Without this, open() would build the next app while the old one is still alive, since
        // make_unique runs before the assignment lets go of the old object.
        app_.reset();
    }
}

TEST_F(TilesScenes, TheFloorsVolumeComesBackFromATripThroughTheTitle) {
    open("volume");
    // True only when a Game3 exists and has loaded its patterns, so it also fails while another
    // scene is up.
    auto floors = [&] {
        auto* g = e().findObjectOfType<Brix::Game3>();
        return g && g->patternsLoaded;
    };
    ASSERT_TRUE(ui().click("Canvas/Floors/Play"));
    ASSERT_TRUE(waitFor(floors, 60 * 10));
    for (int i = 0; i < 90; ++i) frame();  // the sound fades in with the menu
    ASSERT_TRUE(ui().click("Canvas/SettingsButton"));
    for (int i = 0; i < 40; ++i) frame();
    auto* slider = e().find("Canvas/SettingsMenu/Card/VolumeSlider")->getComponent<engine::Slider>();
    ASSERT_TRUE(slider);
    slider->setValue(0.3f);  // as a drag of the slider ends
    // Read with no frame in between: the slider has to pass its value on within setValue itself.
    EXPECT_NEAR(engine::AudioListener::volume(), 0.3f, 1e-4);
    ASSERT_TRUE(ui().click("Canvas/SettingsMenu/Card/ToTitle"));
    ASSERT_TRUE(waitFor([&] { return e().activeSceneName() == "Title"; }, 240));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NEAR(engine::AudioListener::volume(), 0.3f, 1e-4) << "the title plays at the player's volume";

    ASSERT_TRUE(ui().click("Canvas/Floors/Play"));
    ASSERT_TRUE(waitFor([&] { return e().activeSceneName() == "Game3"; }, 240));
    ASSERT_TRUE(waitFor(floors, 60 * 10));
    for (int i = 0; i < 90; ++i) frame();
    // The 90 frames let the fade run out, so this is the level it ends on: the player's 0.3, not
    // full volume.
    EXPECT_NEAR(engine::AudioListener::volume(), 0.3f, 1e-4);
    // Looked up again because the scene has been left and entered anew; the earlier pointer
    // belonged to the first visit.
    slider = e().find("Canvas/SettingsMenu/Card/VolumeSlider")->getComponent<engine::Slider>();
    ASSERT_TRUE(slider);
    EXPECT_NEAR(slider->value(), 0.3f, 1e-4) << "the slider shows it";
}

TEST_F(TilesScenes, TheBoardLevelsShowTheHeartsTheHeroHasLeft) {
    open("hearts");
    ASSERT_TRUE(ui().click("Canvas/Boards/Play"));
    ASSERT_TRUE(waitFor([&] { return e().activeSceneName() == "Game2"; }, 240));
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_TRUE(ui().click("UI/MenuPanel/Card/Start"));
    auto hero = [&]() -> engine::GameObject* {
        auto* g = Brix::Game2::instance();
        return g && g->boardScript ? g->boardScript->activeCharacter.get() : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return hero() != nullptr; }, 240));
    // Counts the children of UI/Hearts that are active in the hierarchy, so a hidden parent gives
    // 0, as does a missing one. With three children and the last one switched off it gives 2.
    auto heartsShown = [&] {
        int n = 0;
        engine::GameObject* hearts = e().find("UI/Hearts");
        for (int i = 0; hearts && i < hearts->transform().childCount(); ++i)
            n += hearts->transform().child(i)->gameObject().activeInHierarchy();
        return n;
    };
    auto* c = hero()->getComponent<Brix::BrixCharacterController>();
    EXPECT_EQ(heartsShown(), c->lives);
    // Pins the number itself, as the comparison above would also hold if both sides were 0.
    EXPECT_EQ(heartsShown(), 3);
    // A blade's touch, as the motor meets one.
    engine::GameObject& blade = e().createObject("Blade");
    blade.setTag("DungeonWeapon");
    auto& box = blade.addComponent<engine::BoxCollider>();
    box.setTrigger(true);
    // Called directly, so the blade needs no position and no physics step; its tag and trigger box
    // must be set by now.
    c->OnTriggerEnter(box);
    frame();
    EXPECT_EQ(c->lives, 2);
    EXPECT_EQ(heartsShown(), 2);
}

TEST_F(TilesScenes, AFirstSwipeEitherWayIsASafeStepInTheEndlessRunAndTheBoardLevels) {
    struct Mode {
        const char *button, *scene, *start;
    };
    const Mode modes[] = {{"Canvas/Endless/Play", "Game1", "Canvas/StartPanel/Card/Play"},
                          {"Canvas/Boards/Play", "Game2", "UI/MenuPanel/Card/Start"}};
    const std::pair<float, float> swipes[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const Mode& m : modes) {
        for (auto [sx, sy] : swipes) {
            SCOPED_TRACE(std::string(m.scene) + " swipe " + std::to_string(sx) + ", " + std::to_string(sy));
            open(std::string(m.scene) + std::to_string(sx) + std::to_string(sy));
            ASSERT_TRUE(ui().click(m.button));
            ASSERT_TRUE(waitFor([&] { return e().activeSceneName() == m.scene; }, 240));
            for (int i = 0; i < 30; ++i) frame();
            ASSERT_TRUE(ui().click(m.start));
            // Looks for the endless run's Game1 first and turns to Game2 only when there is none,
            // so one lambda serves both modes.
            auto hero = [&]() -> engine::GameObject* {
                if (auto* g = e().findObjectOfType<Brix::Game1>()) return g->activeCharacter.get();
                auto* g = Brix::Game2::instance();
                return g && g->boardScript ? g->boardScript->activeCharacter.get() : nullptr;
            };
            // A hero that exists is not enough: the swipe waits until its controller's activate
            // flag is set too.
            ASSERT_TRUE(waitFor(
                [&] {
                    engine::GameObject* h = hero();
                    return h && h->getComponent<Brix::BrixCharacterController>()->activate;
                },
                240));
            engine::GameObject* h = hero();
            auto* c = h->getComponent<Brix::BrixCharacterController>();
            const engine::Vector3 from = h->transform().position();
            const int lives = c->lives;
            auto& in = engine::Input::source();
            const engine::Vector2 mid(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
            // Both axes scale with the screen's height, so a sideways swipe is as long as an
            // upright one. At a height of 1000 it is 120 long: the move reports 60 and the end
            // 120.
            const engine::Vector2 d = engine::Vector2(sx, sy) * (engine::Screen::height() * 0.12f);
            in.touchBegin(1, mid);
            frame();
            in.touchMove(1, mid + d * 0.5f);
            frame();
            in.touchEnd(1, mid + d);
            // One step on, and standing on ground at its end.
            const float u = Brix::PatternSettings::tiledSize;
            // The first frame run here is the one that takes in the finger's release. With a tile
            // size of 2, the hero must be more than 1.8 from its start along x and z together, and
            // idle, so a step still under way does not count. A hero that is gone also ends the
            // wait, which leaves the next assertion to say so.
            ASSERT_TRUE(waitFor(
                [&] {
                    const engine::Vector3 p = hero() ? hero()->transform().position() : from;
                    return !hero() ||
                           (std::fabs(p.x - from.x) + std::fabs(p.z - from.z) > 0.9f * u && c->idle);
                },
                120));
            ASSERT_TRUE(hero()) << "the first step killed";
            // Ground is judged by parentage: the hero's transform must hang under an object with a
            // GroundCollider. A null parent fails the check.
            engine::Transform* under = hero()->transform().parent();
            EXPECT_TRUE(under && under->gameObject().getComponent<Brix::GroundCollider>())
                << "no ground there";
            // Catches a step that hurts without killing.
            EXPECT_EQ(c->lives, lives);
            app_.reset();
        }
    }
}

}  // namespace
