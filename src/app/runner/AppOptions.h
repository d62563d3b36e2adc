#pragma once
// Command-line options of the game program.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
    std::string game = "dragon";
    std::string scene;          // overrides the game's first scene
    bool headless = false;
    int frames = -1;            // stop after this many frames (-1: run until quit)
    float seconds = -1;         // stop after this much game time
    float fixedDt = 0;          // frame time for headless or fast-forward runs (0: 1/60 headless, real time windowed)
    std::string dataDir;
    uint64_t seed = 0x5eed;
    std::string logLevel = "info";
};

/// Parses argv; returns an exit code when the program should stop at once (help, bad options).
std::optional<int> parseOptions(int argc, char** argv, AppOptions& out);

}  // namespace app
