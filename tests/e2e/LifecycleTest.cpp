// The app going to the background and back: the frame clock stops, the saved game is committed,
// held input lets go, and the game goes on where it was.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/runner/GameApp.h"
#include "e2e/AppOptionsForTests.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace e2etest {
namespace {

// Sends the game away and brings it back in three ways, and checks that nothing in the running
// scene moves in between. SetUp starts a fresh game for each row of the table, push() queues the
// SDL event, and the events take effect only when frames() iterates the game. The test body
// snapshots time and frame count before leaving and compares against them after four idle
// iterations and again after one live frame.
struct Away {
    const char* name;
    Uint32 leave;  // event type, or SDL_WINDOWEVENT with `leaveWindow`
    Uint8 leaveWindow;
    Uint32 back;
    Uint8 backWindow;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Away.
// Failures then print the name instead of raw bytes.
void PrintTo(const Away& a, std::ostream* os) { *os << a.name; }

const Away kAways[] = {
    {"background", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
    {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
    {"minimise", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
};

class LifecycleTest : public testing::TestWithParam<Away> {
protected:
    void SetUp() override {
        app::AppOptions o = baseOptions(dir_, GetParam().name);
        o.scene = "RenderTest";
        // A fixed step makes the one frame after the return add exactly 0.02 to the clock, which
        // the test body relies on.
        o.fixedDt = 0.02f;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        ASSERT_NE(app_->frontend(), nullptr);
        frames(3);
    }
    void TearDown() override {
        if (app_) app_->finish();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->iterate());
    }
    // The window byte counts only for SDL_WINDOWEVENT; the background row passes 0 and it is
    // dropped here. SDL_PushEvent returns 1 once the event is queued.
    void push(Uint32 type, Uint8 windowEvent) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_WINDOWEVENT) {
            ev.window.windowID = SDL_GetWindowID(app_->frontend()->window().handle());
            ev.window.event = windowEvent;
        }
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }
    // A missing log counts as 0, so a commit passes whether it deletes the log or empties it.
    uintmax_t walSize() {
        std::error_code ec;
        const auto wal = app_->store()->file().string() + "-wal";
        return std::filesystem::exists(wal) ? std::filesystem::file_size(wal, ec) : 0;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<app::GameApp> app_;
};

TEST_P(LifecycleTest, AwayStopsTheClockCommitsTheStoreAndReleasesInput) {
    platform::PlayerPrefs::SetInt("coins", 12);
    ASSERT_GT(walSize(), 0u) << "a fresh write sits in the log until a commit";
    engine::Input::source().keyDown(engine::KeyCode::A);
    frames(1);
    ASSERT_TRUE(engine::Input::getKey(engine::KeyCode::A));

    const double time = engine::Time::time();
    const uint64_t count = engine::Time::frameCount();
    push(GetParam().leave, GetParam().leaveWindow);
    // More than one iteration, so a clock that kept running would show in the comparisons below.
    // iterate() must still return true while paused.
    frames(4);
    EXPECT_TRUE(app_->paused());
    EXPECT_EQ(engine::Time::time(), time);
    EXPECT_EQ(engine::Time::frameCount(), count);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the game's own pause switch is left alone";
    EXPECT_EQ(app_->backgroundCommits(), 1);
    EXPECT_EQ(walSize(), 0u) << "the commit folds the log into the database";

    push(GetParam().back, GetParam().backWindow);
    frames(1);
    EXPECT_FALSE(app_->paused());
    EXPECT_EQ(engine::Time::frameCount(), count + 1);
    EXPECT_NEAR(engine::Time::time(), time + 0.02, 1e-6) << "the time away is not a frame";
    EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::A)) << "a key held when the app left is up";
    // The picture comes back (the context may have been rebuilt on the way).
    app_->frontend()->render(*app_->engine(), {});
    EXPECT_TRUE(app_->frontend()->renderer().hasGpuObjects());
}

INSTANTIATE_TEST_SUITE_P(Ways, LifecycleTest, testing::ValuesIn(kAways),
                         [](const testing::TestParamInfo<Away>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2etest
