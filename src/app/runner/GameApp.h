#pragma once
// Runs the game: locks the data folder and opens the saved game, opens the window, sound and
// controls (unless headless), loads the first scene and drives frames. Records, replays and
// scripted play go through the same loop, which tests can also drive one turn at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/runner/AppOptions.h"
#include "app/runner/AppWindow.h"
#include "app/runner/DataFolderLock.h"
#include "app/runner/FrameClock.h"
#include "app/runner/InputSources.h"
#include "app/runner/RunOutputs.h"
#include "app/runner/SaveGame.h"
#include "app/runner/StopSignals.h"

namespace engine {
class Engine;
}
namespace platform {
class Frontend;
class PreferenceStore;
}  // namespace platform

namespace app {

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// setUp, iterate until done, finish; the process exit code.
    int run();

    /// False when the run cannot start (exitCode() says how it ended).
    bool setUp();
    /// One turn of the loop: events, then a frame unless paused. False once the run is over.
    bool iterate();
    /// End of the run: final screenshot, state dump, recording closed, saved game committed.
    int finish();

    int exitCode() const { return exitCode_; }
    engine::Engine* engine() { return engine_.get(); }
    platform::PreferenceStore* store() { return save_.store(); }
    platform::Frontend* frontend() { return window_.frontend(); }
    bool paused() const { return paused_; }
    uint64_t framesRun() const { return clock_.frame(); }
    /// How many times the saved game was committed because the app went to the background.
    int backgroundCommits() const { return backgroundCommits_; }

    /// Going to the background (a page hidden, a window minimised): the game stops and its saved
    /// game is committed. The page calls these itself: a hidden page gets no more turns.
    void pause();
    void resume();

    /// Runs after the first scene is loaded (tests add probes here); also on replays.
    std::function<void(engine::Engine&)> afterFirstScene;

private:
    /// Fails the set-up with `code`.
    bool fail(int code);
    bool makeEngine(int screenW, int screenH);
    /// The scene the run starts in: --scene, a replay's, or the game's first.
    bool chooseFirstScene();
    bool startRecording();
    bool startFirstScene();
    /// The window's events of one turn: lifecycle, and input for the frame.
    void handleWindowEvents();
    bool runLengthReached() const;
    void runScript(float dt);
    /// The engine's step of `dt`, its screenshots and its showing, then the clocks move on.
    void runFrame(float dt);
    void drawFrame();

    AppOptions o_;
    DataFolderLock lock_;
    SaveGame save_;
    InputSources inputs_;
    AppWindow window_;
    std::unique_ptr<engine::Engine> engine_;
    FrameClock clock_;
    RunOutputs outputs_{o_};
    StopSignals signals_;
    std::string firstScene_;
    bool paused_ = false;
    bool done_ = false;
    bool finished_ = false;
    int backgroundCommits_ = 0;
    int sceneLoadedId_ = -1;
    int exitCode_ = 0;
};

int runGame(const AppOptions& options);

}  // namespace app
