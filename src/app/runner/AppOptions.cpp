/*
 * Turns the command line into an AppOptions, or into an exit code when the program should stop at
 * once. Each value is checked as text by a validator, which returns an empty string to accept and
 * a message to refuse, so a bad value stops the parse before the game starts. Options bind
 * straight to the fields of the caller's struct, so those not given keep their defaults. What
 * needs converting or involves two options is settled after the parse.
 */
#include "app/runner/AppOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "platform/services/WallClock.h"

namespace app {

namespace {

// CLI11's own range checks print the whole double range; these say what is wanted in a few words.
CLI::Validator atLeastOne() {
    // The upper limit is INT32_MAX because the values land in int fields. "12x" is refused since
    // parsing stops at the x, and "" since nothing is consumed.
    return CLI::Validator(
        [](std::string& s) {
            char* end = nullptr;
            // strtoll sets errno on overflow but doesn't clear it on success, so an older error
            // would otherwise refuse a good number.
            errno = 0;
            const long long v = std::strtoll(s.c_str(), &end, 10);
            return end != s.c_str() && *end == '\0' && errno == 0 && v >= 1 && v <= INT32_MAX
                       ? std::string()
                       : "must be a whole number from 1 to " + std::to_string(INT32_MAX);
        },
        "N>=1");
}

// Needs no errno: text too large for a double becomes infinity, which isfinite refuses, as it does
// "nan" and "inf".
CLI::Validator finitePositive() {
    return CLI::Validator(
        [](std::string& s) {
            char* end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            return end != s.c_str() && *end == '\0' && std::isfinite(v) && v > 0 && v <= 1e9
                       ? std::string()
                       : "must be a number of seconds above 0";
        },
        "S>0");
}

// CLI11 takes "-1" for a seed as 2^64 - 1 and "" as 0.
CLI::Validator seedNumber() {
    return CLI::Validator(
        [](std::string& s) {
            // The digit test comes first because strtoull itself accepts signs and leading blanks.
            // The largest 64-bit number has 20 digits, so longer text is refused without
            // converting it.
            const bool digits = !s.empty() && s.size() <= 20 &&
                                std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
            errno = 0;
            // Called only for its errno: 99999999999999999999 also has 20 digits, but is out of
            // range and sets ERANGE.
            if (digits) std::strtoull(s.c_str(), nullptr, 10);
            return digits && errno == 0 ? std::string()
                                        : "must be a whole number from 0 to 18446744073709551615";
        },
        "0..2^64-1");
}

// A file the run writes at its end: a folder there would only fail after the whole run.
CLI::Validator notAFolder() {
    return CLI::Validator(
        [](std::string& s) {
            // With an error code is_directory doesn't throw. A path that does not exist yet gives
            // false and is accepted, as the run is to create the file.
            std::error_code ec;
            if (s.empty()) return std::string("needs a file name");
            return std::filesystem::is_directory(s, ec) ? s + " is a folder, not a file" : std::string();
        },
        "FILE");
}

}  // namespace

// Returns nothing when the run should go on. On a refusal `o` may already hold some of the parsed
// values, so use it only when no exit code came back.
std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"The dragon and tiles games"};
    cli.add_option("--game", o.game, "dragon or tiles (first scene from assets/game.json)")
        ->check(CLI::IsMember({"dragon", "tiles"}));
    cli.add_option("--scene", o.scene, "start in this scene instead");
    cli.add_flag("--headless", o.headless, "no window, no sound");
    cli.add_option("--frames", o.frames, "stop after N frames")->check(atLeastOne());
    cli.add_option("--seconds", o.seconds, "stop after S seconds of game time")->check(finitePositive());
    cli.add_option("--fixed-dt", o.fixedDt, "fixed frame time in seconds (fast-forward)")
        ->check(finitePositive());
    cli.add_option("--data-dir", o.dataDir, "folder of the saved game");
    cli.add_option("--assets", o.assetDir, "asset folder to play from (default: the game's own)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seed", o.seed, "random seed")->check(seedNumber());
    cli.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--record", o.record, "write every input event with its frame to FILE");
    cli.add_option("--replay", o.replay, "play back a file written by --record");
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the screen to FILE")->check(notAFolder());
    // Unlike --seconds this accepts 0, a picture at the very start. Negative times are refused,
    // which keeps the default of -1 distinct from any time given.
    cli.add_option("--at", o.screenshotAt,
                   "seconds of game time at which --screenshot is taken (default: the end)")
        ->check(CLI::Validator(
            [](std::string& s) {
                char* end = nullptr;
                const double v = std::strtod(s.c_str(), &end);
                return end != s.c_str() && *end == '\0' && std::isfinite(v) && v >= 0
                           ? std::string()
                           : "must be a number of seconds, 0 or more";
            },
            "S>=0"));
    cli.add_option("--clock", o.clock, "start the wall clock at \"YYYY-MM-DD HH:MM:SS\"")
        ->check([](const std::string& s) {
            return platform::DateTime::parse(s) ? std::string()
                                                : "not a date and time of the form YYYY-MM-DD HH:MM:SS";
        });
    cli.add_option("--script", o.script, "timed actions for automated play (see README)");
    cli.add_option("--dump-state", o.dumpState,
                   "write the end state (scene, game state, saved values, transform hash) as JSON")
        ->check(notAFolder());
    cli.add_flag("--timings", o.timings,
                 "print start-up time, frame times, draw calls and peak memory at exit");
    cli.add_flag("--debug-draw", o.debugDraw,
                 "outline colliders and reset boxes (F3 toggles it while playing)");
    cli.add_flag("--debug", o.debug,
                 "developer screens (the analytics test panel) reachable from the settings panel");
    // CLI11 keeps a reference to this string and to noVsync below, so both must live until parse()
    // has run. They are carried over to `o` afterwards.
    std::string size;
    cli.add_option("--window", size, "window size WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 ? std::string()
                                                                                  : "use WIDTHxHEIGHT";
        });
    bool noVsync = false;
    cli.add_flag("--no-vsync", noVsync, "present frames without waiting for the display (paced at its rate)");
    cli.add_option("--max-fps", o.maxFps, "frames per second at most in a window")->check(atLeastOne());
    cli.get_formatter()->column_width(34);
    cli.footer(
        "Without a display, run headless: --headless --frames N (or --seconds S), or render offscreen with\n"
        "SDL_VIDEODRIVER=offscreen to take screenshots.\n"
        "Exit codes: 0 the run ended normally, 1 a game or data error (a scene, settings, script or\n"
        "recording that cannot be used, the game already running on this data folder), 2 a usage error.");
    // Success derives from ParseError, so it must be caught first; otherwise --help would end as a
    // usage error. For real errors cli.exit() prints the message, but its own code is dropped in
    // favour of kUsageError.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return kUsageError;
    }
    // The check on --window has already matched this pattern with both sizes above 0. Without the
    // option the string is empty and the default size stays.
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    o.vsync = !noVsync;
    // Validators see one value at a time, so a rule about two options has to wait until both are
    // parsed.
    if (!o.record.empty() && !o.replay.empty() && o.record == o.replay) {
        std::fprintf(stderr, "--record and --replay name the same file\n");
        return kUsageError;
    }
    return std::nullopt;
}

}  // namespace app
