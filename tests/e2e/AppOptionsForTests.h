#pragma once
// Options of a small, quick game run for end-to-end tests: its own save folder, no vsync, no
// idle waits, a small window.
#include <string>

#include "app/runner/AppOptions.h"
#include "support/TempDir.h"

namespace e2etest {

inline app::AppOptions baseOptions(const testsupport::TempDir& dir, const std::string& name) {
    app::AppOptions o;
    o.dataDir = (dir.path() / ("save-" + name)).string();
    o.logLevel = "warning";
    o.vsync = false;
    o.idleWaitMs = 0;
    o.windowWidth = 480;
    o.windowHeight = 320;
    return o;
}

/// The tile game, headless at a fixed 60 Hz step, from its first scene unless `scene` is given.
inline app::AppOptions tilesOptions(const testsupport::TempDir& dir, const std::string& name,
                                    const std::string& scene = "") {
    app::AppOptions o = baseOptions(dir, name);
    o.game = "tiles";
    o.scene = scene;
    o.headless = true;
    o.fixedDt = 1.0f / 60.0f;
    return o;
}

}  // namespace e2etest
