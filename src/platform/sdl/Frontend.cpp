/*
 * Opens a window with its renderer, input translator and optional sound, then carries each frame
 * between SDL and the engine. Events come in through pollEvents() or waitEvents(), where handle()
 * turns them into lifecycle flags or input events for the caller. render() collects the engine's
 * scene into frame_ and draws it, screenshot() may read it back, and present() shows it. The box
 * computed by updateSizes() goes to both the input translator and the drawing, so they agree on
 * where the game sits in the window.
 */
#include "platform/sdl/Frontend.h"

#include <SDL2/SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DebugLines.h"
#include "platform/input/KeyMapping.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/ImageFile.h"
#include "platform/sdl/SceneCollector.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"

namespace platform {

std::vector<std::string> Frontend::helpLines() {
    // "keys<TAB>what they do"; the first line is the title.
    return {
        "Controls",
        "Arrows or W A S D\tmove (the left stick)",
        "J or Z\taction 1: breathe fire",
        "K, X or Space\taction 2: jump, twice in the air",
        "L or C (hold)\taction 3: glide after a jump",
        "I, ; or V\taction 4",
        "Mouse or touch\ton-screen stick, buttons, menus",
        "Arrows, without a stick\tswipe, in scenes played by touch",
        "Escape, pad Start\tpause / back",
        "Game controller\tstick, X fire, A jump, B glide",
        "F1 or H\tshow or hide this help",
    };
}

// Returns null when the window does not open or a required display is absent. Failing sound does
// not stop the start: it is logged, `error` is cleared and audio() stays null.
std::unique_ptr<Frontend> Frontend::open(const FrontendOptions& o, std::string& error) {
#ifdef __GLIBC__
    // A software GL driver allocates and frees its vertex buffers on every draw; with glibc's
    // defaults that memory goes back to the kernel each time and returns as page faults, which
    // cost more than the drawing. Keep freed blocks in the process instead.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    // SDL picks its video driver when video is initialised, so the hint has to be set before the
    // window opens.
    if (o.forceOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto stepDone = [&](const char* step) {
        if (o.stepDone) o.stepDone(step);
    };
    std::unique_ptr<Frontend> f(new Frontend());
    // First: it starts baking the glyph atlas, which then runs while the window opens.
    f->renderer_ = std::make_unique<GlRenderer>(o.fontDir);
    f->window_ = SdlWindow::open(o.window, error);
    stepDone("window and GL context");
    if (!f->window_) return nullptr;
    if (o.requireDisplay && SdlWindow::noDisplay()) {
        error = "no display";
        return nullptr;
    }
    f->input_ = std::make_unique<SdlInput>();
    if (o.audio) {
        f->audio_ = SdlAudio::open(error);
        if (!f->audio_) {
            engine::Log::warning("no sound: {}", error);
            error.clear();
        }
        stepDone("audio");
    }
    f->updateSizes();
    // What is queued belongs to windows before this one.
    SDL_PumpEvents();
    // The pump first brings the system's waiting events into SDL's queue so that the flush can
    // reach them. The range starts and ends at one type, so queued keys, touches and quit requests
    // survive.
    SDL_FlushEvents(SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    return f;
}

// Also runs when open() gives up half way, hence the null checks. GL names are deleted while the
// window still holds their context; after a lost context they mean nothing and are left alone.
Frontend::~Frontend() {
    audio_.reset();
    if (renderer_ && window_ && !window_->contextLost()) renderer_->releaseContext();
}

// SDL gives the window's size in its own units and the drawable's in pixels: on a high-density
// display a window of 800 x 600 can have a drawable of 1600 x 1200. The translator gets both.
void Frontend::updateSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->handle(), &ww, &wh);
    const int dw = window_->drawableWidth(), dh = window_->drawableHeight();
    box_ = Letterbox::fit(dw, dh, engine::Screen::orientation(), insets_);
    input_->setSizes(ww, wh, dw, dh, box_);
}

bool Frontend::screenSizeDiffers(int& width, int& height) {
    // A new scene's orientation or new insets move the box without any window event.
    updateSizes();
    width = box_.width;
    height = box_.height;
    return width != engine::Screen::width() || height != engine::Screen::height();
}

void Frontend::handle(const SDL_Event& ev, uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life,
                      bool takeInput) {
    switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            life.quit = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            life.pause = true;
            input_->forgetHeld();
            return;
        case SDL_APP_WILLENTERFOREGROUND:
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            // Android may have thrown the context away while we were in the background.
            life.resume = true;
            life.contextReset = true;
            return;
        case SDL_APP_LOWMEMORY:
            life.lowMemory = true;
            return;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            life.contextReset = true;
            return;
        case SDL_WINDOWEVENT:
            // Only this window's; a window closed earlier in the process may still have some queued.
            if (ev.window.windowID != SDL_GetWindowID(window_->handle())) return;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    life.pause = true;
                    input_->forgetHeld();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    life.resume = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    life.resized = true;
                    // Done at once, so that events later in the same queue are translated with the
                    // new box.
                    updateSizes();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    life.quit = true;
                    break;
                default:
                    break;
            }
            return;
        default:
            break;
    }
    // Events are translated even when their input is then dropped, so the two toggles below keep
    // working while live input is ignored.
    translated_.clear();
    if (input_->translate(ev, frame, translated_) && takeInput)
        input.insert(input.end(), translated_.begin(), translated_.end());
    if (input_->takeHelpToggle()) help_ = !help_;
    // Kept as a flag until render(), which has the engine at hand; two presses before a frame
    // cancel out.
    if (input_->takeDebugDrawToggle()) debugDrawToggled_ = !debugDrawToggled_;
}

void Frontend::pollEvents(uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life, bool takeInput) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev, frame, input, life, takeInput);
    // Asked once the queue is empty, so what it adds follows the events' own input.
    if (takeInput) input_->due(frame, input);
}

void Frontend::waitEvents(int timeoutMs, uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life,
                          bool takeInput) {
    SDL_Event ev;
    // Either call takes one event off the queue, so it is handled here before the rest are polled.
    // On a timeout `got` is 0 and `ev` holds nothing to read.
    const int got = timeoutMs < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, timeoutMs);
    if (got) handle(ev, frame, input, life, takeInput);
    pollEvents(frame, input, life, takeInput);
}

void Frontend::recoverContext(bool force) {
    if (force || window_->contextLost()) {
        // Drops the old names without deleting them: they belong to the old context, and the same
        // numbers may name other objects in the new one. The next draw then builds everything
        // again.
        renderer_->forgetContext();
        window_->recreateContext();
    }
}

void Frontend::render(engine::Engine& engine, const FeedState& feed) {
    if (debugDrawToggled_) {
        auto& lines = engine.system<engine::DebugLines>();
        lines.setEnabled(!lines.enabled());
        debugDrawToggled_ = false;
    }
    CollectOptions co;
    auto* in = engine.findSystem<engine::InputSystem>();
    co.touchControls = !feed.padActive && (!in || in->touchControlsEnabled());
    co.helpOverlay = help_;
    if (help_)
        co.helpLines =
            engine::Application::helpLines().empty() ? helpLines() : engine::Application::helpLines();
    input_->setArrowSwipes(KeyMapping::arrowsSwipeIn(engine));
    // Made at the first frame, when the glyph atlas is needed (baked meanwhile).
    if (!collector_) collector_ = std::make_unique<SceneCollector>(&renderer_->textLayouts());
    collector_->collect(engine, co, frame_);
    // Taken after collect(), because the bars use the clear colour of the frame just collected.
    const GlRenderer::Window w = windowTarget();
    // Given no window, the renderer draws into its own texture and present() copies that.
    renderer_->draw(frame_, window_->surfaceFitsDrawable() ? &w : nullptr);
    drawn_ = true;
}

bool Frontend::screenshot(const std::string& file) {
    // drawn_ never goes back to false, so this guards only the time before the first render().
    if (!drawn_) {
        engine::Log::error("cannot write the screenshot {}: nothing was drawn yet", file);
        return false;
    }
    auto px = renderer_->readPixels();
    if (!savePng(file, renderer_->targetWidth(), renderer_->targetHeight(), px)) return false;
    engine::Log::info("screenshot written to {}", file);
    return true;
}

GlRenderer::Window Frontend::windowTarget() const {
    return {window_->drawableWidth(), window_->drawableHeight(), box_, frame_.clear};
}

void Frontend::present() {
    if (drawn_) renderer_->present(windowTarget());
    window_->swap();
}

}  // namespace platform
