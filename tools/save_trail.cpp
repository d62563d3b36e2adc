// The reference run of tools/kill_test.sh: plays a session exactly as the game does (it takes the
// game's own options and runs the same loop) and prints the saved game after set-up and at the end
// of every frame in which it changed, one line each: the number of frames run, a space, and the
// saved values as one line of JSON in the form of --dump-state ("prefs"). The states a kill may
// leave are these, never one from inside a frame: that is where a half-saved action would show.
//
//   save_trail --headless --fixed-dt 0.0166667 --script session.script --data-dir DIR
#include <iostream>
#include <string>

#include "app/modules/Modules.h"
#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"

int main(int argc, char** argv) {
    app::registerModules();
    app::AppOptions options;
    if (auto exitCode = app::parseOptions(argc, argv, options)) return *exitCode;
    app::GameApp game(options);
    if (!game.setUp()) {
        game.finish();
        return game.exitCode();
    }
    std::string last;
    auto report = [&] {
        std::string prefs = app::dumpState(*game.engine(), game.store(), game.framesRun())["prefs"].dump();
        if (prefs == last) return;
        std::cout << game.framesRun() << " " << prefs << "\n";
        last = std::move(prefs);
    };
    report();
    while (game.iterate()) report();
    report();
    // Ending the run commits the save as it stands: no value changes there.
    return game.finish();
}
