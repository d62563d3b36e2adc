#pragma once
// Scenes for the endless and board-levels tests, on the floors-mode fixture's assets (portrait
// screen, grid settings of two-unit cells, the tile, start mark and hero templates, the legend and
// the pattern writer): an orthographic camera looking down the board along +z as the shipped
// scenes have it, the pool, the catalogue and the hub wired to the mode.
#include <string>

#include "engine/core/Engine.h"
#include "game/tiles/modes/Game3Fixture.h"

namespace Brix::testing_support {

/// An orthographic main camera at `position` turned by `rotation` (JSON arrays).
inline std::string orthoCamera(const std::string& position, const std::string& rotation, float size,
                               const std::string& extra = "") {
    return R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": )" + position +
           R"(, "rotation": )" + rotation + R"(}, "components": [{"type": "Camera", "orthographic": true,
           "orthographicSize": )" +
           std::to_string(size) + R"(, "farClipPlane": 300})" + extra + "]}";
}

class BoardModesTest : public Game3Test {
protected:
    /// A pattern whose rows are all floor and whose masks are given.
    void maskedPattern(const std::string& name, const std::string& type, int rows, int top, int bottom,
                       const std::string& extra = "", const std::string& lastLine = "#####") {
        std::string grid;
        for (int i = 0; i < rows - 1; ++i) grid += "#####\n";
        grid += lastLine + "\n";
        writeAsset("pat/" + name + ".pattern.txt", "type: " + type + "\ngridZ: " + std::to_string(rows) +
                                                       "\ntopEntrances: " + std::to_string(top) +
                                                       "\nbottomEntrances: " + std::to_string(bottom) + "\n" +
                                                       extra + "grid:\n" + grid);
    }

    /// Pool, catalogue and a hub whose events go to `target`'s handlers (none when empty).
    static std::string services(const std::string& target, bool withGoal) {
        std::string hub = R"({"name": "Hub", "components": [{"type": "BrixManager")";
        if (!target.empty())
            hub += R"(, "potSmashEvents": [{"target": ")" + target + R"(", "op": "SmashedPot", "pass": true}],
            "coinPickupEvents": [{"target": ")" +
                   target + R"(", "op": "PickedUpCoin", "pass": true}])";
        if (withGoal) hub += R"(, "nextLevelEvents": [{"target": ")" + target + R"(", "op": "ReachedGoal"}])";
        return R"({"name": "Pool", "components": [{"type": "BrixObjectPool"}]},
                  {"name": "Catalogue", "components": [{"type": "PatternLoader", "patternLocation": "pat"}]}, )" +
               hub + "}]}";
    }

    void frames(int n, float dt = kModeFrame) { engine().runFrames(n, dt); }
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kModeFrame))); }
};

}  // namespace Brix::testing_support
