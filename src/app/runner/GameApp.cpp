/*
 * Takes a run from its options to an exit code. setUp prepares everything in a fixed order,
 * iterate then runs one turn at a time until it returns false, and finish writes the results and
 * closes what setUp opened. Within a turn, input goes from the window, script or recording to the
 * engine, the engine steps and calls drawFrame back through a render hook, and only then do the
 * frame number and game time move on. A step of setUp that fails leaves its code in exitCode_,
 * which also keeps finish from writing the final outputs.
 */
#include "app/runner/GameApp.h"

#include <signal.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/data/GameSettings.h"
#include "engine/render/DebugLines.h"
#include "platform/services/WallClock.h"

namespace app {
namespace {

engine::LogLevel levelOf(const std::string& s) {
    if (s == "warning") return engine::LogLevel::Warning;
    if (s == "error") return engine::LogLevel::Error;
    if (s == "off") return engine::LogLevel::Off;
    return engine::LogLevel::Info;
}

// Draws from inside the engine's frame, at its render phase.
class RenderHook final : public engine::System {
public:
    explicit RenderHook(engine::Engine&) {}
    int order() const override { return 1 << 20; }
    void render() override {
        if (draw) draw();
    }
    std::function<void()> draw;
};

}  // namespace

GameApp::GameApp(AppOptions options) : o_(std::move(options)) {}

GameApp::~GameApp() {
    // Covers an owner that drives the turns itself and stops without calling finish.
    if (!finished_ && engine_) finish();
}

int GameApp::run() {
    if (!setUp()) {
        // A set-up that failed halfway still has to close the save and give back the lock.
        finish();
        return exitCode_;
    }
    while (iterate()) {
    }
    return finish();
}

bool GameApp::fail(int code) {
    exitCode_ = code;
    return false;
}

bool GameApp::setUp() {
    outputs_.startup().mark("process start, options");
    engine::Log::setLevel(levelOf(o_.logLevel));
    // A headless run goes at no clock's pace: its lines say which frame they come from.
    if (o_.headless) engine::Log::setFrame(0, 0);
    // The quit request is not held by this object: one left by an earlier run in the same process
    // would end this one at its first frame.
    engine::Application::clearQuit();
    // Before the save opens: a second game must not even read a save the first one is writing.
    if (!lock_.acquire(o_.dataDir)) return fail(kGameError);
    save_.open(lock_.dir());
    outputs_.startup().mark("save opened");

    int screenW = o_.windowWidth, screenH = o_.windowHeight;
    // A replay overwrites the scene, seed, frame time and clock in o_ and the screen size here, so
    // this comes before the engine, first scene and clock are set up. It comes after the save
    // opens because it compares save hashes. It sets exitCode_ itself.
    if (!inputs_.load(o_, save_, screenW, screenH, exitCode_)) return false;
    const Script* script = inputs_.script();
    if (!window_.open(o_, script && script->takesScreenshots(), outputs_.startup())) return fail(kUsageError);
    if (window_.presenting()) {
        // A replay gives the window the recorded size; a live run goes the other way and gives the
        // engine the size of the window's game box.
        if (inputs_.replaying()) {
            window_.frontend()->window().resize(screenW, screenH);
        } else {
            screenW = window_.frontend()->gameBox().width;
            screenH = window_.frontend()->gameBox().height;
        }
    }
    if (!makeEngine(screenW, screenH)) return fail(kGameError);
    if (!inputs_.checkScriptScenes(*engine_, o_.script)) return fail(kGameError);
    if (!chooseFirstScene()) return fail(kGameError);
    clock_.start(o_, inputs_.replaying());
    // After clock_.start: the header stores the wall clock that call has just set.
    if (!startRecording()) return fail(kUsageError);
    return startFirstScene();
}

bool GameApp::makeEngine(int screenW, int screenH) {
    engine::EngineConfig config;
    if (!o_.assetDir.empty()) config.assetDir = o_.assetDir;
    config.seed = o_.seed;
    config.screenWidth = screenW;
    config.screenHeight = screenH;
    engine_ = std::make_unique<engine::Engine>(config);
    outputs_.startup().mark("engine, asset catalogue");
    if (o_.debugDraw) engine_->system<engine::DebugLines>().setEnabled(true);
    engine::Application::setDebugMode(o_.debug);
    window_.installSound();
    if (const std::string problem = engine::GameSettings::check(engine_->settings()); !problem.empty()) {
        engine::Log::error("{}", problem);
        return false;
    }
    return true;
}

bool GameApp::chooseFirstScene() {
    firstScene_ = o_.scene;
    if (!firstScene_.empty()) return true;
    firstScene_ = engine::GameSettings::text(engine_->settings(), {"games", o_.game, "firstScene"});
    if (!firstScene_.empty()) return true;
    engine::Log::error("game.json: games.{}.firstScene is missing; name a scene with --scene", o_.game);
    return false;
}

bool GameApp::startRecording() {
    if (o_.record.empty()) return true;
    Recording header;
    header.scene = firstScene_;
    header.seed = o_.seed;
    // 0 marks a run with real frame times, for which the recorder writes a line per frame. Without
    // a shown window, FrameClock uses 1/60 s, so that is stored as a fixed time.
    header.fixedDt = o_.fixedDt > 0 ? o_.fixedDt : (window_.presenting() ? 0.0f : 1.0f / 60.0f);
    header.clock = platform::WallClock::now().toString();
    header.screenWidth = engine::Screen::width();
    header.screenHeight = engine::Screen::height();
    header.saveHash = save_.hash();
    return inputs_.startRecording(o_.record, header);
}

bool GameApp::startFirstScene() {
    if (window_.rendering()) engine_->system<RenderHook>().draw = [this] { drawFrame(); };
    sceneLoadedId_ = engine_->onSceneLoaded([this](const std::string&) { window_.followSceneOrientation(); });
    if (!engine_->start(firstScene_)) return fail(kGameError);
    outputs_.startup().mark("first scene");
    // A window turns the two signals into its quit event; without one the loop checks a flag.
    if (!window_.frontend()) signals_.catchThem();
    window_.followSceneOrientation();
    if (afterFirstScene) afterFirstScene(*engine_);
    // Loading the scene took real time that must not count as the first frame's length.
    clock_.restart();
    return true;
}

void GameApp::pause() {
    if (paused_) return;
    paused_ = true;
    // Going to the background may be the last thing this process does: commit the saved game now.
    save_.commit();
    ++backgroundCommits_;
    window_.suspendSound(true);
    // This only queues the release; applyWhilePaused applies it in a turn that finds the run
    // paused.
    inputs_.releaseAll();
    engine::Log::info("paused (in the background)");
}

void GameApp::resume() {
    if (!paused_) return;
    paused_ = false;
    window_.suspendSound(false);
    // The time away is not a frame.
    clock_.restart();
    engine::Log::info("resumed");
}

void GameApp::drawFrame() {
    platform::Frontend* frontend = window_.frontend();
    if (!frontend) return;
    if (!window_.presenting() && !outputs_.shooting()) return;
    frontend->render(*engine_, inputs_.feed());
}

void GameApp::handleWindowEvents() {
    // Events already queued (the release of a pause) stay in front.
    const bool live = !inputs_.replaying();
    // A pause and a resume in the same turn cancel out: neither is called below.
    const platform::Lifecycle life =
        window_.events(paused_, o_.idleWaitMs, clock_.frame(), inputs_.pending(), live);
    if (life.lowMemory) engine_->collectUnused();
    // Only a window someone looks at pauses; a hidden one exists for screenshots.
    if (window_.presenting() && life.pause && !life.resume)
        pause();
    else if (life.resume && !life.pause)
        resume();
    if (life.quit) done_ = true;
    window_.sizeChange(live, inputs_.pending());
}

bool GameApp::runLengthReached() const {
    // Frames count from 0 and this is asked before each one: a limit of 3 runs 0, 1 and 2, and 0
    // runs none. A negative limit means no limit.
    if (o_.frames >= 0 && clock_.frame() >= static_cast<uint64_t>(o_.frames)) return true;
    // Float frame times can add up just short of the limit: 100 frames of 0.01f come to about
    // 0.99999998, and without the margin a run of 1 s would take a 101st.
    if (o_.seconds >= 0 && clock_.elapsed() + 1e-5 >= o_.seconds) return true;
    return inputs_.finished(clock_.frame());
}

void GameApp::runScript(float dt) {
    for (const ScriptCommand& c : inputs_.runScript(*engine_, clock_.frame(), clock_.elapsed(), dt)) {
        if (!c.screenshot.empty()) outputs_.shootThisFrame(c.screenshot);
        if (platform::Frontend* frontend = window_.frontend(); c.toggleHelp && frontend)
            frontend->setHelpVisible(!frontend->helpVisible());
        if (c.toggleDebugDraw) {
            auto& lines = engine_->system<engine::DebugLines>();
            lines.setEnabled(!lines.enabled());
        }
    }
}

bool GameApp::iterate() {
    if (done_ || !engine_) return false;
    if (const int sig = StopSignals::take()) {
        engine::Log::info("stopping: {} received", sig == SIGINT ? "SIGINT" : "SIGTERM");
        done_ = true;
        return false;
    }
    if (window_.frontend()) handleWindowEvents();
    if (done_) return false;
    // A paused turn leaves the clock and the engine's step alone, and returns true so the loop
    // keeps waiting for the resume.
    if (paused_) {
        inputs_.applyWhilePaused(*engine_, clock_.frame());
        return true;
    }
    if (runLengthReached()) return false;

    // One dt serves the script, the recorder, the engine and the clock; a recording would not
    // replay the same if they differed.
    const float dt = clock_.next(inputs_.player(), o_.fixedDt, window_.presenting());
    // From here on, what is logged belongs to this frame: its script lines, events and step.
    if (o_.headless) engine::Log::setFrame(static_cast<int64_t>(clock_.frame()), clock_.elapsed());
    outputs_.beginFrame();
    runScript(dt);
    inputs_.applyFrame(*engine_, clock_.frame(), dt);
    outputs_.checkDue(clock_.elapsed(), window_.frontend() != nullptr);
    // A quit among this frame's events ends the run before the frame.
    if (engine::Application::quitRequested()) return false;

    runFrame(dt);
    if (engine::Application::quitRequested()) return false;
    return !outputs_.shotEndsRun(inputs_.script() || inputs_.replaying());
}

void GameApp::runFrame(float dt) {
    outputs_.frameStarted();
    engine_->step(dt);
    if (clock_.frame() == 0) outputs_.startup().mark("first frame drawn");
    if (platform::Frontend* frontend = window_.frontend()) {
        outputs_.takeShots(*frontend);
        if (window_.presenting()) {
            window_.present();
            outputs_.framePresented();
            window_.pace();
        }
    }
    outputs_.frameEnded();
    // Moves on only after the step and its screenshots, so that all of them see the number of the
    // frame running.
    clock_.advance(dt);
    inputs_.flush();
    save_.retryNowAndThen(clock_.frame());
}

int GameApp::finish() {
    if (finished_) return exitCode_;
    finished_ = true;
    const uint64_t frames = clock_.frame();
    if (o_.headless) engine::Log::setFrame(static_cast<int64_t>(frames), clock_.elapsed());
    if (engine_ && exitCode_ == 0)
        exitCode_ = outputs_.finish(*engine_, window_.frontend(), inputs_.feed(), save_.store(), frames);
    inputs_.close(frames);
    if (o_.timings) outputs_.printTimings(window_.frontend());
    // The handler captures this, and the id stays -1 if set-up failed before registering it.
    if (engine_ && sceneLoadedId_ >= 0) engine_->removeSceneLoaded(sceneLoadedId_);
    // The engine goes first: its objects' last calls may still play sounds or save values.
    engine_.reset();
    window_.close();
    save_.close();
    // After the save is closed, or another copy could open it while it is still being written.
    lock_.release();
    signals_.restore();
    engine::Log::setFrame(-1, 0);
    return exitCode_;
}

int runGame(const AppOptions& options) {
    GameApp app(options);
    return app.run();
}

}  // namespace app
