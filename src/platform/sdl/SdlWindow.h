#pragma once
// The SDL2 window with its OpenGL ES 3.0 context. The drawable size (high-DPI pixels) is what the
// engine's Screen reports and what the renderer draws into.
#include <memory>
#include <string>

#include "engine/core/Screen.h"

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Dragon & Tiles";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool hidden = false;
};

class SdlWindow {
public:
    /// Initialises SDL video and opens the window; null with `error` set on failure.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// True when SDL chose a driver without a display (offscreen or dummy) without being asked to:
    /// nobody would see the window.
    static bool noDisplay();
    /// Without a Wayland socket to reach, SDL's Wayland driver can only fail, and its library
    /// prints "XDG_RUNTIME_DIR is invalid" before the game can say that there is no display: leaves
    /// that driver out, unless the player names drivers himself. Call before open().
    static void skipUnreachableWayland();

    SDL_Window* handle() const { return window_; }
    int drawableWidth() const;
    int drawableHeight() const;
    /// Refresh rate of the display the window is on (60 when the display does not say).
    int displayRate() const;
    /// Whether the GL surface is as big as the drawable: SDL's offscreen driver keeps the surface
    /// of the window's first size when the window is resized.
    bool surfaceFitsDrawable() const;
    /// Swaps width and height of a desktop window when it does not match the scene's orientation
    /// (a maximised or full-screen window, or a page, keeps its shape: the game is letterboxed).
    void followOrientation(engine::Orientation o);
    void resize(int width, int height);
    void swap();

    /// The context is gone (or suspect): make a new one. The renderer must forget its objects.
    bool recreateContext();
    /// True when GL reports the context lost (robustness) or no context is current.
    bool contextLost() const;

private:
    SdlWindow() = default;
    bool makeContext();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = true;
    bool videoHeld_ = false;
    int fixedSurfaceW_ = 0, fixedSurfaceH_ = 0;  // offscreen driver: its surface's size
};

}  // namespace platform
