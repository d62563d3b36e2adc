#include "app/runner/AppOptions.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"The dragon and tiles games"};
    cli.add_option("--game", o.game, "dragon or tiles (first scene from assets/game.json)")
        ->check(CLI::IsMember({"dragon", "tiles"}));
    cli.add_option("--scene", o.scene, "start in this scene instead");
    cli.add_flag("--headless", o.headless, "no window, no sound");
    cli.add_option("--frames", o.frames, "stop after N frames");
    cli.add_option("--seconds", o.seconds, "stop after S seconds of game time");
    cli.add_option("--fixed-dt", o.fixedDt, "fixed frame time in seconds");
    cli.add_option("--data-dir", o.dataDir, "folder of the saved game");
    cli.add_option("--seed", o.seed, "random seed");
    cli.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
