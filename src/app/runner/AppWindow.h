#pragma once
// What a run draws with: a window someone looks at, a hidden offscreen one that exists for a
// headless run's screenshots, or nothing. It turns the window's events into the run's lifecycle,
// and shows frames at the display's pace.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/runner/AppOptions.h"
#include "app/runner/FramePacer.h"
#include "platform/input/InputEvent.h"
#include "platform/sdl/Frontend.h"

namespace app {

class StartupTimings;

class AppWindow {
public:
    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    /// `scriptShoots`: a script's line asks for a screenshot. False, having told the player how to
    /// play without a display, when the window cannot open.
    bool open(const AppOptions& o, bool scriptShoots, StartupTimings& startup);
    /// The engine is gone: sound off the mixer, window closed.
    void close();

    platform::Frontend* frontend() const { return frontend_.get(); }
    /// Frames are drawn (windowed, or headless for a screenshot).
    bool rendering() const { return rendering_; }
    /// Frames are swapped to a visible window.
    bool presenting() const { return presenting_; }

    /// The engine's sound plays on the window's mixer, when it has one.
    void installSound();
    void suspendSound(bool suspended);
    /// Turns the window, or without a shown window the screen, to the loaded scene's orientation.
    void followSceneOrientation();

    /// One turn's events: input joins `input` (`takeInput` false in a replay, which has its own); a
    /// paused loop waits for them (but for a page, which only gets them between turns).
    platform::Lifecycle events(bool paused, int idleWaitMs, uint64_t frame,
                               std::vector<platform::InputEvent>& input, bool takeInput);
    /// A live run turns a new size of the shown window into input; measured in replays too (the
    /// box follows the scene's orientation), which bring their own.
    void sizeChange(bool live, std::vector<platform::InputEvent>& input);
    /// Shows the drawn frame.
    void present();
    /// After a shown frame: waits as long as the pace asks.
    void pace();

private:
    std::unique_ptr<platform::Frontend> frontend_;
    bool rendering_ = false;
    bool presenting_ = false;
    std::optional<FramePacer> pacer_;  // a presenting window that does not fast-forward
    bool vsyncAsked_ = false;          // and no --max-fps
    bool pacingNoted_ = false;         // the log said once that vsync does nothing here
};

}  // namespace app
