#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"

int main(int argc, char** argv) {
    app::AppOptions options;
    if (auto exitCode = app::parseOptions(argc, argv, options)) return *exitCode;
    return app::runGame(options);
}
