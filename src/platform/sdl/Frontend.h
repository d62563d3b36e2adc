#pragma once
// The front end a player meets: the window, the renderer, sound and the translation of SDL events
// into input events and lifecycle signals. The app's loop decides what to do with them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputFeed.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/RenderFrame.h"
#include "platform/sdl/SdlWindow.h"

union SDL_Event;

namespace engine {
class Engine;
}

namespace platform {

class SceneCollector;
class SdlInput;
class SdlAudio;

struct FrontendOptions {
    WindowOptions window;
    bool audio = true;
    /// Use the offscreen video driver whatever the environment says (screenshots of headless runs).
    bool forceOffscreen = false;
    /// Fail (error "no display") when SDL could only find a driver without a screen.
    bool requireDisplay = false;
    std::string fontDir = FONT_DIR;
    /// Told the name of each step of opening as it ends (start-up timings).
    std::function<void(const char* step)> stepDone;
};

/// What happened to the app since the last poll.
struct Lifecycle {
    bool quit = false;
    bool pause = false;         // focus lost, minimised, or going to the background
    bool resume = false;        // focus back, restored, or back in the foreground
    bool contextReset = false;  // GL objects must be rebuilt
    bool lowMemory = false;
    bool resized = false;
};

class Frontend {
public:
    static std::unique_ptr<Frontend> open(const FrontendOptions& options, std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    /// The help text the F1 / H overlay shows.
    static std::vector<std::string> helpLines();

    /// Takes every pending SDL event. Input goes to `input` when `takeInput` (replays ignore live
    /// input); lifecycle signals always count.
    void pollEvents(uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life, bool takeInput);
    /// Blocks until an event comes (at most `timeoutMs`, -1 for ever), then polls.
    void waitEvents(int timeoutMs, uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life,
                    bool takeInput);

    /// Collects and draws the engine's frame into the back buffer.
    void render(engine::Engine& engine, const FeedState& feed);
    /// Writes the frame just drawn as a PNG (call between render() and present()).
    bool screenshot(const std::string& file);
    /// Shows the frame in the game's box of the window; the bars around it take the colour the
    /// frame was cleared with.
    void present();
    /// What the page's cut-outs cover (drawable pixels); the desktop has none.
    void setSafeInsets(const SafeInsets& insets) { insets_ = insets; }
    /// Where the game goes in the window for the current scene's orientation (see Letterbox).
    const PixelBox& gameBox() const { return box_; }
    /// Measures the window again; true (with the size) when the game's box differs in size from
    /// engine::Screen's.
    bool screenSizeDiffers(int& width, int& height);
    /// The GL context may be gone: check, rebuild the context if so, and make every GL object
    /// again on the next draw.
    void recoverContext(bool force);

    SdlWindow& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }
    SdlInput& input() { return *input_; }
    SdlAudio* audio() { return audio_.get(); }
    const RenderFrame& lastFrame() const { return frame_; }
    bool helpVisible() const { return help_; }
    void setHelpVisible(bool on) { help_ = on; }

private:
    Frontend() = default;
    void handle(const SDL_Event& ev, uint64_t frame, std::vector<InputEvent>& input, Lifecycle& life,
                bool takeInput);
    void updateSizes();
    /// Where the renderer draws in the window: the drawable, the game's box, bars of the clear colour.
    GlRenderer::Window windowTarget() const;

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SceneCollector> collector_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlAudio> audio_;
    RenderFrame frame_;
    std::vector<InputEvent> translated_;  // one SDL event's input, kept so that no event allocates
    bool help_ = false;
    bool debugDrawToggled_ = false;
    bool drawn_ = false;
    SafeInsets insets_;
    PixelBox box_;
};

}  // namespace platform
