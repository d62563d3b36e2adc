#include "app/runner/AppWindow.h"

#include <cstdio>
#include <string>

#include "app/runner/StartupTimings.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlWindow.h"

namespace app {

AppWindow::AppWindow() = default;
AppWindow::~AppWindow() = default;

bool AppWindow::open(const AppOptions& o, bool scriptShoots, StartupTimings& startup) {
    // A screenshot of a headless run is drawn in a hidden offscreen window, whether the option or
    // a script's line asks for it.
    const bool headlessShot = o.headless && (!o.screenshot.empty() || scriptShoots);
    if (o.headless && !headlessShot) return true;
    platform::FrontendOptions fo;
    fo.window.width = o.windowWidth;
    fo.window.height = o.windowHeight;
    fo.window.vsync = o.vsync;
    fo.window.hidden = headlessShot;
    fo.audio = !o.headless;
    fo.forceOffscreen = headlessShot;
    fo.requireDisplay = !headlessShot;
    fo.stepDone = [&startup](const char* step) { startup.mark(step); };
    if (!headlessShot) platform::SdlWindow::skipUnreachableWayland();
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
        return false;
    }
    rendering_ = true;
    presenting_ = !headlessShot;
    // Without vsync a window would make frames as fast as the cores allow: pace it at the
    // display's rate, or at --max-fps; with vsync asked for, only if the driver ignores it.
    // Fixed frame times fast-forward, so they are not paced.
    if (presenting_ && o.fixedDt <= 0) {
        const bool always = o.maxFps > 0 || !o.vsync;
        pacer_.emplace(o.maxFps > 0 ? o.maxFps : frontend_->window().displayRate(),
                       always ? FramePacer::Mode::Always : FramePacer::Mode::WhenVsyncFails);
    }
    vsyncAsked_ = o.vsync && o.maxFps <= 0;
    return true;
}

void AppWindow::close() {
    platform::uninstallSdlAudio();
    frontend_.reset();
}

void AppWindow::installSound() {
    if (frontend_ && frontend_->audio()) platform::installSdlAudio(*frontend_->audio());
}

void AppWindow::suspendSound(bool suspended) {
    if (auto* sound = platform::sdlAudioBackend()) sound->setSuspended(suspended);
}

void AppWindow::followSceneOrientation() {
    if (frontend_) frontend_->window().followOrientation(engine::Screen::orientation());
    // A shown window's new size reaches the engine as a screen-size event; without one (headless,
    // or a hidden window for screenshots) the screen turns at once, so that swipe lengths, pads and
    // camera fits are computed as on a phone.
    if (!presenting_) engine::Screen::turnToOrientation();
}

platform::Lifecycle AppWindow::events(bool paused, int idleWaitMs, uint64_t frame,
                                      std::vector<platform::InputEvent>& input, bool takeInput) {
    platform::Lifecycle life;
#ifdef __EMSCRIPTEN__
    // A page that waits never gets its events: the browser only delivers them between turns.
    (void)paused;
    (void)idleWaitMs;
    frontend_->pollEvents(frame, input, life, takeInput);
#else
    if (paused)
        frontend_->waitEvents(idleWaitMs, frame, input, life, takeInput);
    else
        frontend_->pollEvents(frame, input, life, takeInput);
#endif
    if (life.contextReset) frontend_->recoverContext(false);
    return life;
}

void AppWindow::sizeChange(bool live, std::vector<platform::InputEvent>& input) {
    int w = 0, h = 0;
    if (presenting_ && frontend_->screenSizeDiffers(w, h) && live) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::ScreenSize;
        e.code = w;
        e.x = static_cast<float>(h);
        input.push_back(e);
    }
}

void AppWindow::present() { frontend_->present(); }

void AppWindow::pace() {
    if (!pacer_) return;
    if (const double wait = pacer_->waitBefore(platform::SdlClock::seconds()); wait > 0)
        platform::SdlClock::sleep(wait);
    if (!pacingNoted_ && pacer_->decided() && pacer_->pacing() && vsyncAsked_) {
        pacingNoted_ = true;
        engine::Log::info("vsync has no effect on this display: frames are paced at {:.0f} Hz",
                          1.0 / pacer_->period());
    }
}

}  // namespace app
