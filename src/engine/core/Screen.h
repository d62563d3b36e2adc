#pragma once
// Screen size (set by the front end or by tests) and application-wide switches.
namespace engine {

enum class Orientation { Any, Landscape, Portrait };

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi();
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
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace engine
