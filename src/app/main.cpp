#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"

// Sanitizer builds: the desktop's message bus library that SDL talks to keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    app::AppOptions options;
    if (auto exitCode = app::parseOptions(argc, argv, options)) return *exitCode;
    return app::runGame(options);
}
