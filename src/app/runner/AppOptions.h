#pragma once
// Command-line options of the game program.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
    std::string game = "dragon";
    std::string scene;  // overrides the game's first scene
    bool headless = false;
    int frames = -1;     // stop after this many frames (-1: run until quit)
    float seconds = -1;  // stop after this much game time
    float fixedDt = 0;  // frame time for headless or fast-forward runs (0: 1/60 headless, real time windowed)
    std::string dataDir;
    uint64_t seed = 0x5eed;
    std::string logLevel = "info";

    std::string record;      // write every input event with its frame here
    std::string replay;      // play a recording back (live input and scripts are ignored)
    std::string screenshot;  // PNG written at `screenshotAt` seconds (or on the last frame)
    float screenshotAt = -1;
    std::string clock;       // "YYYY-MM-DD HH:MM:SS": the wall clock starts there
    std::string script;      // timed actions for automated play
    std::string dumpState;   // JSON of the end state
    bool timings = false;    // print start-up time, frame times, draw calls and peak memory
    bool debugDraw = false;  // outline colliders and reset boxes (F3 toggles it while playing)
    bool debug = false;      // developer screens are reachable from the menus

    /// Asset folder (empty: the game's own); tests point it at scenes they write.
    std::string assetDir;

    int windowWidth = 1280;
    int windowHeight = 720;
    bool vsync = true;
    int maxFps = 0;  // frames per second at most in a window (0: the display's rate without vsync)
    /// While paused or minimised the loop blocks on events; tests bound the wait (milliseconds,
    /// -1 waits for ever).
    int idleWaitMs = -1;
};

/// How a run ends, as the process exit code.
constexpr int kExitOk = 0;
constexpr int kGameError = 1;   // a scene, the settings, a script or recording, the save folder in use
constexpr int kUsageError = 2;  // options that cannot be run (bad values, no display for a window)

/// Parses argv; returns an exit code when the program should stop at once (help, bad options).
std::optional<int> parseOptions(int argc, char** argv, AppOptions& out);

}  // namespace app
