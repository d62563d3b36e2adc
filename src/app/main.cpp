#include "app/modules/Modules.h"
#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"
#ifdef __EMSCRIPTEN__
#include "app/runner/BrowserLoop.h"
#endif

// Sanitizer builds: the desktop's message bus library that SDL talks to keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    app::registerModules();
    app::AppOptions options;
    if (auto exitCode = app::parseOptions(argc, argv, options)) return *exitCode;
#ifdef __EMSCRIPTEN__
    // Lives as long as the page: the browser keeps calling into it after main returns.
    static app::BrowserLoop loop(options);
    return loop.start();
#else
    return app::runGame(options);
#endif
}
