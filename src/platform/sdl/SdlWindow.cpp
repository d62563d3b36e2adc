/*
 * Opens an SDL window with an OpenGL ES context and keeps the two together until the window is
 * destroyed. open() starts SDL's video, creates the window and leaves the context to
 * makeContext(), which recreateContext() uses again after a loss. The driver checks stand apart:
 * skipUnreachableWayland() has to run before video starts, while noDisplay() needs it running to
 * see which driver was chosen. The GL calls assume that this window's context is current on the
 * calling thread.
 */
#include "platform/sdl/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"

#ifndef GL_CONTEXT_LOST
// The ES 3.0 header does not define this robustness code, which contextLost() compares against.
#define GL_CONTEXT_LOST 0x0507
#endif

namespace platform {
namespace {

// The GL driver module is loaded with the first context and unloaded with the last window. Keep
// it for the life of the process: reloading it costs start-up time again, and its allocations,
// left behind by the unload, show up as leaks in sanitizer runs.
void pinGlDriver() {
#ifdef __linux__
    static bool done = false;
    if (done) return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name, and a null one would crash the
            // string.
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// No driver at all also counts as no display, so calling this before video starts gives true. A
// player who sets SDL_VIDEODRIVER=offscreen gets false, since that was a choice.
bool SdlWindow::noDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const bool blind = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return blind && !(asked && *asked);
}

void SdlWindow::skipUnreachableWayland() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // An absolute socket path works without the runtime directory.
    if (socket && socket[0] == '/') return;
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Tests only that the directory exists, not the socket in it; the error code keeps a failed
    // lookup from throwing.
    if (runtime && *runtime && std::filesystem::is_directory(runtime, ec)) return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const std::string name = SDL_GetVideoDriver(i); name != "wayland")
            others += (others.empty() ? "" : ",") + name;
    // SDL tries a comma-separated list in order: x11, wayland and offscreen become
    // "x11,offscreen".
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

int SdlWindow::displayRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
               ? mode.refresh_rate
               : 60;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& o, std::string& error) {
    // Counted by SDL: every window holds the video subsystem until it closes.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Keeps SDL from turning mouse events into touches and touches into mouse events, so each
    // input arrives once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Set at once, so that an early return below releases the video subsystem through the
    // destructor.
    w->videoHeld_ = true;
    w->vsync_ = o.vsync;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        // Copied before the return destroys the window object, whose SDL calls could replace the
        // message.
        error = SDL_GetError();
        return nullptr;
    }
    if (!w->makeContext()) {
        error = SDL_GetError();
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "offscreen") == 0) {
        w->fixedSurfaceW_ = w->drawableWidth();
        w->fixedSurfaceH_ = w->drawableHeight();
    }
    return w;
}

bool SdlWindow::makeContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Must follow context creation, since the driver module is not loaded before that.
    pinGlDriver();
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (vsync_ && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // The swap interval belongs to the current context, so it is set again for each new one.
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

// Undoes open() in reverse order; the checks let it clean up a window that was only partly opened.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoHeld_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// A width of zero means the driver is not offscreen, and the surface then counts as fitting.
bool SdlWindow::surfaceFitsDrawable() const {
    return fixedSurfaceW_ == 0 || (drawableWidth() == fixedSurfaceW_ && drawableHeight() == fixedSurfaceH_);
}

void SdlWindow::followOrientation(engine::Orientation o) {
#ifdef __EMSCRIPTEN__
    // A page is as big as the browser makes it: the game is letterboxed until the player turns
    // the phone.
    (void)o;
    return;
#endif
    if (o == engine::Orientation::Any) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const bool wide = w >= h;
    // A 1280x720 window for an upright scene is wide where it should not be, so it becomes
    // 720x1280.
    if ((o == engine::Orientation::Landscape) != wide) resize(h, w);
}

void SdlWindow::resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

// glGetError also clears the error it returns, so a later check will not see it.
bool SdlWindow::contextLost() const {
    if (!SDL_GL_GetCurrentContext()) return true;
    return glGetError() == GL_CONTEXT_LOST;
}

bool SdlWindow::recreateContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    // Cleared so that a failed attempt leaves no dead handle for the destructor or the next try to
    // delete again.
    context_ = nullptr;
    if (!makeContext()) {
        engine::Log::error("cannot make a new GL context: {}", SDL_GetError());
        return false;
    }
    engine::Log::info("GL context recreated");
    return true;
}

}  // namespace platform
