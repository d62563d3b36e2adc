#pragma once
// Runs the game: sets up the saved game, the engine and (unless headless) the window, sound and
// controls; loads the first scene and drives frames. Records, replays and scripted play go through
// the same loop, which tests can also drive one turn at a time.
#include <signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/AppOptions.h"
#include "app/runner/FramePacer.h"
#include "app/runner/FrameTimes.h"
#include "app/runner/Replay.h"
#include "app/runner/Script.h"
#include "app/runner/StartupTimings.h"
#include "platform/input/InputFeed.h"

namespace engine {
class Engine;
}
namespace platform {
class Frontend;
class PreferenceStore;
class InstanceLock;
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
    platform::PreferenceStore* store() { return store_.get(); }
    platform::Frontend* frontend() { return frontend_.get(); }
    bool paused() const { return paused_; }
    uint64_t framesRun() const { return frame_; }
    /// How many times the saved game was committed because the app went to the background.
    int backgroundCommits() const { return backgroundCommits_; }

    /// Runs after the first scene is loaded (tests add probes here); also on replays.
    std::function<void(engine::Engine&)> afterFirstScene;

private:
    bool openFrontend();
    void setUpClock();
    /// Turns the window, or without a shown window the screen, to the loaded scene's orientation.
    void followSceneOrientation();
    void pause();
    void resume();
    void apply(const platform::InputEvent& e);
    float nextFrameTime();
    void renderFrame();
    void takeScreenshot(const std::string& file);
    void printTimings();
    void catchSignals();
    void restoreSignals();

    AppOptions o_;
    std::unique_ptr<platform::InstanceLock> instanceLock_;
    std::unique_ptr<platform::PreferenceStore> store_;
    std::unique_ptr<platform::Frontend> frontend_;
    std::unique_ptr<engine::Engine> engine_;
    std::optional<Player> player_;
    std::optional<Script> script_;
    Recorder recorder_;
    platform::FeedState feed_;
    std::string firstScene_;
    std::vector<platform::InputEvent> events_;
    std::vector<ScriptCommand> commands_;
    std::vector<std::string> shotsThisFrame_;
    bool rendering_ = false;           // draw frames (windowed, or headless for a screenshot)
    bool presenting_ = false;          // swap to a visible window
    std::optional<FramePacer> pacer_;  // a presenting window that does not fast-forward
    bool pacingNoted_ = false;         // the log said once that vsync does nothing here
    bool paused_ = false;
    bool done_ = false;
    bool finished_ = false;
    bool shotTaken_ = false;
    bool shotFailed_ = false;  // a screenshot could not be written: the run ends with a usage error
    bool clockDriven_ = false;
    double clockCarry_ = 0;
    double elapsed_ = 0;  // unscaled game seconds
    uint64_t frame_ = 0;
    uint64_t lastCounter_ = 0;
    int backgroundCommits_ = 0;
    double firstPresentMs_ = -1;  // process age at the first presented frame
    StartupTimings startup_;
    FrameTimes frameTimes_;  // wall time of the frames (with --timings)
    int sceneLoadedId_ = -1;
    int exitCode_ = 0;
    bool signalsCaught_ = false;
    struct sigaction savedInt_ {};
    struct sigaction savedTerm_ {};
};

int runGame(const AppOptions& options);

}  // namespace app
