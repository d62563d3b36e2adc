#pragma once
// Runs the game: sets up the saved game and the engine, loads the first scene and drives frames.
#include "app/runner/AppOptions.h"

namespace app {

int runGame(const AppOptions& options);

}  // namespace app
