#pragma once
// Screen size (set by the front end or by tests) and application-wide switches.
#include <string>
#include <vector>

namespace engine {

enum class Orientation { Any, Landscape, Portrait };

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
    /// Pixels per inch of the screen (160, a phone's baseline, until the front end knows better).
    static float dpi();
    static void setDpi(float dpi);
    /// Played with fingers: on-screen controls take their physical sizes (see TouchControl).
    static bool touchScreen();
    static void setTouchScreen(bool on);
    /// Screen-sleep timeout in seconds; -1 never sleeps.
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);
    static Orientation orientation();
    static void setOrientation(Orientation o);
    /// Swaps width and height when they disagree with the orientation (a square counts as
    /// landscape), as a phone turns its screen for a scene; runs without a window call it.
    static void turnToOrientation();
};

class Application {
public:
    static void quit();
    static bool quitRequested();
    /// Forgets a quit request (a host that runs the game again in the same process).
    static void clearQuit();
    /// Lines of the controls overlay a scene wants instead of the front end's own ("keys<TAB>what
    /// they do", the first line the title); empty for the front end's own.
    static const std::vector<std::string>& helpLines();
    static void setHelpLines(std::vector<std::string> lines);
    /// Developer screens show themselves (the game was started with --debug).
    static bool debugMode();
    static void setDebugMode(bool on);
    /// The desktop's second set of action keys (Z, X or Space, C, V or ;) and H for the controls
    /// overlay; a scene whose own key bindings use those keys switches them off while it runs.
    static bool extraActionKeys();
    static void setExtraActionKeys(bool on);
};

}  // namespace engine
