#include "app/runner/AppOptions.h"

#include <CLI/CLI.hpp>

#include "platform/services/WallClock.h"

namespace app {

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"The dragon and tiles games"};
    cli.add_option("--game", o.game, "dragon or tiles (first scene from assets/game.json)")
        ->check(CLI::IsMember({"dragon", "tiles"}));
    cli.add_option("--scene", o.scene, "start in this scene instead");
    cli.add_flag("--headless", o.headless, "no window, no sound");
    cli.add_option("--frames", o.frames, "stop after N frames");
    cli.add_option("--seconds", o.seconds, "stop after S seconds of game time");
    cli.add_option("--fixed-dt", o.fixedDt, "fixed frame time in seconds (fast-forward)")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", o.dataDir, "folder of the saved game");
    cli.add_option("--assets", o.assetDir, "asset folder to play from (default: the game's own)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seed", o.seed, "random seed");
    cli.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--record", o.record, "write every input event with its frame to FILE");
    cli.add_option("--replay", o.replay, "play back a file written by --record");
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the screen to FILE");
    cli.add_option("--at", o.screenshotAt, "seconds of game time at which --screenshot is taken (default: the end)");
    cli.add_option("--clock", o.clock, "start the wall clock at \"YYYY-MM-DD HH:MM:SS\"")
        ->check([](const std::string& s) {
            return platform::DateTime::parse(s) ? std::string() : "not a date and time of the form YYYY-MM-DD HH:MM:SS";
        });
    cli.add_option("--script", o.script, "timed actions for automated play (see README)");
    cli.add_option("--dump-state", o.dumpState, "write the end state (scene, saved values, transform hash) as JSON");
    cli.add_flag("--timings", o.timings, "print start-up time, frame times, draw calls and peak memory at exit");
    std::string size;
    cli.add_option("--window", size, "window size WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 ? std::string() : "use WIDTHxHEIGHT";
        });
    bool noVsync = false;
    cli.add_flag("--no-vsync", noVsync, "present frames without waiting for the display (paced at its rate)");
    cli.add_option("--max-fps", o.maxFps, "frames per second at most in a window")->check(CLI::PositiveNumber);
    cli.get_formatter()->column_width(34);
    cli.footer(
        "Without a display, run headless: --headless --frames N (or --seconds S), or render offscreen with\n"
        "SDL_VIDEODRIVER=offscreen to take screenshots.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    o.vsync = !noVsync;
    if (!o.record.empty() && !o.replay.empty() && o.record == o.replay) {
        std::fprintf(stderr, "--record and --replay name the same file\n");
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
