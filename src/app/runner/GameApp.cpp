#include "app/runner/GameApp.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/runner/StartupTimings.h"
#include "app/runner/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/data/Assets.h"
#include "engine/data/GameSettings.h"
#include "engine/render/DebugLines.h"
#include "platform/input/KeyMapping.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/services/DataFolder.h"
#include "platform/services/InstanceLock.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"

namespace app {
namespace {

engine::LogLevel levelOf(const std::string& s) {
    if (s == "warning") return engine::LogLevel::Warning;
    if (s == "error") return engine::LogLevel::Error;
    if (s == "off") return engine::LogLevel::Off;
    return engine::LogLevel::Info;
}

// Ctrl+C or a polite kill: the loop ends after its frame and the run finishes as usual (saved
// game committed, state dump written). Only a flag is touched in the handler.
std::atomic<int> g_stopSignal{0};

extern "C" void onStopSignal(int sig) { g_stopSignal.store(sig); }

// A hash of every saved value, so a replay can tell whether it starts from the recorded save.
std::string saveHash(const platform::PreferenceStore& store) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const auto& [key, value] : store.entries()) {
        mix(key.data(), key.size());
        const char sep = std::holds_alternative<int32_t>(value) ? 'i' : 's';
        mix(&sep, 1);
        if (const auto* i = std::get_if<int32_t>(&value))
            mix(i, sizeof *i);
        else
            mix(std::get<std::string>(value).data(), std::get<std::string>(value).size());
        mix("\0", 1);
    }
    return fmt::format("{:016x}", h);
}

// Without a Wayland socket to reach (no XDG_RUNTIME_DIR, no WAYLAND_DISPLAY path), SDL's Wayland
// driver can only fail, and its library prints "XDG_RUNTIME_DIR is invalid" before the game can say
// that there is no display: leave that driver out, unless the player names drivers himself.
void skipUnreachableWayland() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket && socket[0] == '/') return;
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime, ec)) return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const std::string name = SDL_GetVideoDriver(i); name != "wayland")
            others += (others.empty() ? "" : ",") + name;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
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
    if (!finished_ && engine_) finish();
    restoreSignals();
}

void GameApp::catchSignals() {
    g_stopSignal.store(0);
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &savedInt_);
    sigaction(SIGTERM, &sa, &savedTerm_);
    signalsCaught_ = true;
}

void GameApp::restoreSignals() {
    if (!signalsCaught_) return;
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
    signalsCaught_ = false;
}

int GameApp::run() {
    if (!setUp()) {
        finish();
        return exitCode_;
    }
    while (iterate()) {
    }
    return finish();
}

bool GameApp::openFrontend() {
    // A screenshot of a headless run is drawn in a hidden offscreen window, whether the option or
    // a script's line asks for it.
    const bool headlessShot =
        o_.headless && (!o_.screenshot.empty() || (script_ && script_->takesScreenshots()));
    if (o_.headless && !headlessShot) return true;
    platform::FrontendOptions fo;
    fo.window.width = o_.windowWidth;
    fo.window.height = o_.windowHeight;
    fo.window.vsync = o_.vsync;
    fo.window.hidden = headlessShot;
    fo.audio = !o_.headless;
    fo.forceOffscreen = headlessShot;
    fo.requireDisplay = !headlessShot;
    fo.stepDone = [this](const char* step) { startup_.mark(step); };
    if (!headlessShot) skipUnreachableWayland();
    std::string error;
    frontend_ = platform::Frontend::open(fo, error);
    if (!frontend_) {
        std::fprintf(stderr,
                     "Cannot open a window (%s).\n"
                     "Without a display, run the game headless:\n"
                     "  ./play --headless --frames 600                  ten seconds of play, no window\n"
                     "  ./play --headless --screenshot shot.png --at 2  a picture, drawn offscreen\n"
                     "or name the offscreen driver: SDL_VIDEODRIVER=offscreen ./play --seconds 5\n",
                     error.c_str());
        exitCode_ = kUsageError;
        return false;
    }
    rendering_ = true;
    presenting_ = !headlessShot;
    // Without vsync a window would make frames as fast as the cores allow: pace it at the
    // display's rate, or at --max-fps; with vsync asked for, only if the driver ignores it.
    // Fixed frame times fast-forward, so they are not paced.
    if (presenting_ && o_.fixedDt <= 0) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(frontend_->window().handle());
        const int displayRate =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                ? mode.refresh_rate
                : 60;
        const bool always = o_.maxFps > 0 || !o_.vsync;
        pacer_.emplace(o_.maxFps > 0 ? o_.maxFps : displayRate,
                       always ? FramePacer::Mode::Always : FramePacer::Mode::WhenVsyncFails);
    }
    return true;
}

bool GameApp::setUp() {
    startup_.mark("process start, options");
    engine::Log::setLevel(levelOf(o_.logLevel));
    // A headless run goes at no clock's pace: its lines say which frame they come from.
    if (o_.headless) engine::Log::setFrame(0, 0);
    engine::Application::clearQuit();
    const std::filesystem::path dataDir =
        o_.dataDir.empty() ? platform::defaultDataDir("dragon-tiles") : std::filesystem::path(o_.dataDir);
    platform::DataFolder::set(dataDir);
    // Before the store opens: a second game must not even read a save the first one is writing.
    if (platform::InstanceLock::acquire(dataDir, instanceLock_) ==
        platform::InstanceLock::Result::HeldElsewhere) {
        std::fprintf(stderr, "The game is already running with the data folder %s; this copy stops.\n",
                     dataDir.string().c_str());
        exitCode_ = kGameError;
        return false;
    }
    store_ = platform::PreferenceStore::open(dataDir);
    platform::PlayerPrefs::use(store_.get());
    startup_.mark("save opened");

    int screenW = o_.windowWidth, screenH = o_.windowHeight;
    std::string error;
    if (!o_.replay.empty()) {
        auto rec = Recording::load(o_.replay, error);
        if (!rec) {
            engine::Log::error("{}", error);
            exitCode_ = std::filesystem::is_regular_file(o_.replay) ? kGameError : kUsageError;
            return false;
        }
        if (!rec->complete)
            engine::Log::warning(
                "the recording {} is cut short (no \"end\" line): it plays the {} frames it holds", o_.replay,
                rec->frames);
        if (!rec->saveHash.empty() && store_ && rec->saveHash != saveHash(*store_))
            engine::Log::warning(
                "the saved game differs from the one the recording {} started with; the replay may end "
                "elsewhere",
                o_.replay);
        // A replay brings its own session settings.
        o_.scene = rec->scene;
        o_.seed = rec->seed;
        o_.fixedDt = rec->fixedDt;
        o_.clock = rec->clock;
        screenW = rec->screenWidth;
        screenH = rec->screenHeight;
        if (!o_.script.empty()) engine::Log::warning("--script is ignored while replaying");
        player_.emplace(std::move(*rec));
    } else if (!o_.script.empty()) {
        script_ = Script::load(o_.script, error);
        if (!script_) {
            engine::Log::error("{}", error);
            exitCode_ = std::filesystem::is_regular_file(o_.script) ? kGameError : kUsageError;
            return false;
        }
    }

    if (!openFrontend()) return false;
    if (frontend_ && presenting_) {
        if (player_)
            frontend_->window().resize(screenW, screenH);
        else {
            screenW = frontend_->window().drawableWidth();
            screenH = frontend_->window().drawableHeight();
        }
    }

    engine::EngineConfig config;
    if (!o_.assetDir.empty()) config.assetDir = o_.assetDir;
    config.seed = o_.seed;
    config.screenWidth = screenW;
    config.screenHeight = screenH;
    engine_ = std::make_unique<engine::Engine>(config);
    startup_.mark("engine, asset catalogue");
    if (o_.debugDraw) engine_->system<engine::DebugLines>().setEnabled(true);
    engine::Application::setDebugMode(o_.debug);
    if (frontend_ && frontend_->audio()) platform::installSdlAudio(*frontend_->audio());

    if (const std::string problem = engine::GameSettings::check(engine_->settings()); !problem.empty()) {
        engine::Log::error("{}", problem);
        exitCode_ = kGameError;
        return false;
    }
    // A script's scene that the catalogue lacks would only fail when its time comes.
    if (script_) {
        for (const ScriptStep& step : script_->steps()) {
            if (step.words[0] != "scene") continue;
            std::string name;
            for (size_t i = 1; i < step.words.size(); ++i) name += (i > 1 ? " " : "") + step.words[i];
            if (const std::string why = engine_->assets().whyNoScene(name); !why.empty()) {
                engine::Log::error("{}:{}: no scene is named '{}' ({})", o_.script, step.line, name, why);
                exitCode_ = kGameError;
                return false;
            }
        }
    }
    firstScene_ = o_.scene;
    if (firstScene_.empty()) {
        firstScene_ = engine::GameSettings::text(engine_->settings(), {"games", o_.game, "firstScene"});
        if (firstScene_.empty()) {
            engine::Log::error("game.json: games.{}.firstScene is missing; name a scene with --scene",
                               o_.game);
            exitCode_ = kGameError;
            return false;
        }
    }
    setUpClock();

    if (!o_.record.empty()) {
        Recording header;
        header.scene = firstScene_;
        header.seed = o_.seed;
        header.fixedDt = o_.fixedDt > 0 ? o_.fixedDt : (presenting_ ? 0.0f : 1.0f / 60.0f);
        header.clock = platform::WallClock::now().toString();
        header.screenWidth = engine::Screen::width();
        header.screenHeight = engine::Screen::height();
        header.saveHash = saveHash(*store_);
        if (!recorder_.open(o_.record, header)) {
            engine::Log::error("cannot write the recording {}", o_.record);
            exitCode_ = kUsageError;
            return false;
        }
    }

    if (rendering_) {
        auto& hook = engine_->system<RenderHook>();
        hook.draw = [this] { renderFrame(); };
    }
    sceneLoadedId_ = engine_->onSceneLoaded([this](const std::string&) { followSceneOrientation(); });
    if (!engine_->start(firstScene_)) {
        exitCode_ = kGameError;
        return false;
    }
    startup_.mark("first scene");
    // With a window, SDL turns the two signals into its quit event, which also wakes a paused
    // loop's wait; without one the loop checks a flag of its own.
    if (!frontend_) catchSignals();
    followSceneOrientation();
    if (afterFirstScene) afterFirstScene(*engine_);
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void GameApp::followSceneOrientation() {
    if (frontend_) frontend_->window().followOrientation(engine::Screen::orientation());
    // A shown window's new size reaches the engine as a screen-size event; without one (headless,
    // or a hidden window for screenshots) the screen turns at once, so that swipe lengths, pads and
    // camera fits are computed as on a phone.
    if (!presenting_) engine::Screen::turnToOrientation();
}

void GameApp::setUpClock() {
    std::optional<platform::DateTime> start;
    if (!o_.clock.empty()) start = platform::DateTime::parse(o_.clock);
    // Runs that must repeat (fixed frame time, headless, recorded, replayed) get a wall clock that
    // moves with the frames; a live windowed session keeps real time.
    clockDriven_ = o_.fixedDt > 0 || o_.headless || !o_.record.empty() || player_.has_value();
    if (clockDriven_)
        platform::WallClock::setFixed(start ? *start : platform::WallClock::now());
    else if (start)
        platform::WallClock::startAt(*start);
}

void GameApp::pause() {
    if (paused_) return;
    paused_ = true;
    // Going to the background may be the last thing this process does: commit the saved game now.
    if (store_) store_->save();
    ++backgroundCommits_;
    if (auto* sound = platform::sdlAudioBackend()) sound->setSuspended(true);
    if (!player_) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::ReleaseAll;
        events_.push_back(e);
    }
    engine::Log::info("paused (in the background)");
}

void GameApp::resume() {
    if (!paused_) return;
    paused_ = false;
    if (auto* sound = platform::sdlAudioBackend()) sound->setSuspended(false);
    // The time away is not a frame.
    lastCounter_ = SDL_GetPerformanceCounter();
    engine::Log::info("resumed");
}

void GameApp::apply(const platform::InputEvent& e) {
    recorder_.event(frame_, e);
    platform::applyEvent(*engine_, e, feed_);
}

float GameApp::nextFrameTime() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double real =
        static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    if (player_) return player_->frameTime(frame_);
    if (o_.fixedDt > 0) return o_.fixedDt;
    if (!presenting_) return 1.0f / 60.0f;
    return static_cast<float>(std::min(real, 0.25));
}

void GameApp::renderFrame() {
    if (!frontend_) return;
    if (!presenting_ && shotsThisFrame_.empty()) return;
    frontend_->render(*engine_, feed_);
}

bool GameApp::iterate() {
    if (done_ || !engine_) return false;
    if (const int sig = g_stopSignal.exchange(0)) {
        engine::Log::info("stopping: {} received", sig == SIGINT ? "SIGINT" : "SIGTERM");
        done_ = true;
        return false;
    }
    // Events already queued (the release of a pause) stay in front.
    const bool live = !player_;
    if (frontend_) {
        platform::Lifecycle life;
#ifdef __EMSCRIPTEN__
        // A page that waits never gets its events: the browser only delivers them between turns.
        frontend_->pollEvents(frame_, events_, life, live);
#else
        if (paused_)
            frontend_->waitEvents(o_.idleWaitMs, frame_, events_, life, live);
        else
            frontend_->pollEvents(frame_, events_, life, live);
#endif
        if (life.contextReset) frontend_->recoverContext(false);
        if (life.lowMemory) engine_->collectUnused();
        // Only a window someone looks at pauses; a hidden one exists for screenshots.
        if (presenting_ && life.pause && !life.resume)
            pause();
        else if (life.resume && !life.pause)
            resume();
        if (life.quit) done_ = true;
        int w = 0, h = 0;
        if (live && presenting_ && frontend_->window().screenSizeDiffers(w, h)) {
            platform::InputEvent e;
            e.type = platform::InputEvent::Type::ScreenSize;
            e.code = w;
            e.x = static_cast<float>(h);
            events_.push_back(e);
        }
    }
    if (done_) return false;
    if (paused_) {
        // Nothing advances; only what the pause itself produced is applied.
        for (const auto& e : events_)
            if (e.type == platform::InputEvent::Type::ReleaseAll) apply(e);
        events_.clear();
        return true;
    }
    if (o_.frames >= 0 && frame_ >= static_cast<uint64_t>(o_.frames)) return false;
    if (o_.seconds >= 0 && elapsed_ + 1e-5 >= o_.seconds) return false;
    if (player_ && player_->finished(frame_)) return false;

    const float dt = nextFrameTime();
    // From here on, what is logged belongs to this frame: its script lines, events and step.
    if (o_.headless) engine::Log::setFrame(static_cast<int64_t>(frame_), elapsed_);
    shotsThisFrame_.clear();
    commands_.clear();
    if (script_) {
        script_->due(frame_, elapsed_, dt, engine::Screen::width(), engine::Screen::height(),
                     platform::KeyMapping::arrowsSwipeIn(*engine_), events_, commands_);
        for (const auto& c : commands_) {
            if (!c.screenshot.empty()) shotsThisFrame_.push_back(c.screenshot);
            if (c.toggleHelp && frontend_) frontend_->setHelpVisible(!frontend_->helpVisible());
            if (c.toggleDebugDraw) {
                auto& lines = engine_->system<engine::DebugLines>();
                lines.setEnabled(!lines.enabled());
            }
        }
    }
    if (player_) player_->eventsFor(frame_, events_);
    for (const auto& e : events_) apply(e);
    events_.clear();
    recorder_.frameTime(frame_, dt);
    if (!o_.screenshot.empty() && o_.screenshotAt >= 0 && !shotTaken_ && elapsed_ + 1e-5 >= o_.screenshotAt) {
        shotsThisFrame_.push_back(o_.screenshot);
        shotTaken_ = true;
    }
    if (!shotsThisFrame_.empty() && !frontend_)
        engine::Log::error("a screenshot needs a window or the offscreen driver; none was taken");
    // A quit among this frame's events ends the run before the frame.
    if (engine::Application::quitRequested()) return false;

    const auto frameStart = std::chrono::steady_clock::now();
    engine_->step(dt);
    if (frame_ == 0) startup_.mark("first frame drawn");

    if (frontend_) {
        for (const auto& file : shotsThisFrame_) takeScreenshot(file);
        if (presenting_) {
            frontend_->present();
            if (firstPresentMs_ < 0) {
                firstPresentMs_ = StartupTimings::processAgeMs();
                startup_.mark("first frame presented");
            }
            if (pacer_) {
                const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                                   static_cast<double>(SDL_GetPerformanceFrequency());
                if (const double wait = pacer_->waitBefore(now); wait > 0)
                    SDL_Delay(static_cast<Uint32>(wait * 1000));
                if (!pacingNoted_ && pacer_->decided() && pacer_->pacing() && o_.vsync && o_.maxFps <= 0) {
                    pacingNoted_ = true;
                    engine::Log::info("vsync has no effect on this display: frames are paced at {:.0f} Hz",
                                      1.0 / pacer_->period());
                }
            }
        }
    }
    if (o_.timings)
        frameTimes_.add(
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
    ++frame_;
    elapsed_ += dt;
    if (clockDriven_) {
        clockCarry_ += dt;
        if (clockCarry_ >= 1.0) {
            const auto whole = static_cast<int64_t>(clockCarry_);
            platform::WallClock::advance(whole);
            clockCarry_ -= static_cast<double>(whole);
        }
    }
    recorder_.flush();
    // Writes a full disk refused wait in memory; try them again now and then, not only on the
    // player's next action.
    if (store_ && frame_ % 300 == 0 && store_->hasPendingWrites()) store_->retryPendingWrites();
    if (engine::Application::quitRequested()) return false;
    // A screenshot at a time was the point of a run with no other end.
    if (shotTaken_ && o_.frames < 0 && o_.seconds < 0 && !script_ && !player_) return false;
    return true;
}

int GameApp::finish() {
    if (finished_) return exitCode_;
    finished_ = true;
    if (o_.headless) engine::Log::setFrame(static_cast<int64_t>(frame_), elapsed_);
    if (engine_ && exitCode_ == 0) {
        if (!o_.screenshot.empty() && !shotTaken_) {
            // No time given: the screen as the run ended.
            if (frontend_) {
                frontend_->render(*engine_, feed_);
                takeScreenshot(o_.screenshot);
            } else {
                engine::Log::error("a screenshot needs a window or the offscreen driver; none was taken");
            }
            shotTaken_ = true;
        }
        if (!o_.dumpState.empty() && !writeStateDump(o_.dumpState, dumpState(*engine_, store_.get(), frame_)))
            exitCode_ = kGameError;
        // The run itself went well; the picture it was asked for is missing.
        if (exitCode_ == 0 && shotFailed_) exitCode_ = kUsageError;
    }
    recorder_.close(frame_);
    if (o_.timings) printTimings();
    if (engine_ && sceneLoadedId_ >= 0) engine_->removeSceneLoaded(sceneLoadedId_);
    // The engine goes first: its objects' last calls may still play sounds or save values.
    engine_.reset();
    platform::uninstallSdlAudio();
    frontend_.reset();
    if (store_) store_->save();
    platform::PlayerPrefs::use(nullptr);
    instanceLock_.reset();
    restoreSignals();
    engine::Log::setFrame(-1, 0);
    return exitCode_;
}

void GameApp::takeScreenshot(const std::string& file) {
    // The frontend logs why it failed.
    if (!frontend_->screenshot(file)) shotFailed_ = true;
}

void GameApp::printTimings() {
    if (firstPresentMs_ >= 0)
        std::printf("timings: first frame presented %.0f ms after the process started\n", firstPresentMs_);
    for (const std::string& line : startup_.lines()) std::printf("%s\n", line.c_str());
    if (frameTimes_.count() != 0)
        std::printf(
            "timings: %llu frames, mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms\n",
            static_cast<unsigned long long>(frameTimes_.count()), frameTimes_.meanMs(),
            frameTimes_.percentileMs(0.5), frameTimes_.percentileMs(0.95), frameTimes_.slowestMs());
    if (frontend_) {
        const platform::RenderStats& s = frontend_->renderer().stats();
        std::printf("timings: last frame %d draw calls, %d mesh instances, %d UI quads, %d particles\n",
                    s.drawCalls, s.instances, s.uiQuads, s.particles);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("timings: peak memory %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    std::fflush(stdout);
}

int runGame(const AppOptions& options) {
    GameApp app(options);
    return app.run();
}

}  // namespace app
