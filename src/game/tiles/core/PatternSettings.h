#pragma once
// The tile grid's measures, read once before the first scene from the XML text "XML/patternSettings"
// and then only read: the cell edge, the columns of a pattern, the height a character stands above
// its tile and the patterns' resource path. Values that cannot build a floor (a cell of no size, a
// grid of no columns, a height that is no number, a missing or broken file) are refused with the
// file and the field in `problem`, and the tile modes lay no pattern while it says anything.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace Brix {

/// The record the XML text is read into: the same five fields, in the same order.
struct PatternSettingsContainer {
    std::string patternPath;
    std::string levelTilePath;
    float tiledSize = 0;
    int gridX = 0;
    float playerYOffset = 0;

    /// Reads a document whose root is "PatternSettingsContainer"; false (and a reason in *error)
    /// for a missing root, a value that cannot be read, a missing patternPath, tiledSize or gridX,
    /// or a value out of its range. Absent optional fields keep their defaults.
    static bool fromXml(std::string_view text, PatternSettingsContainer& out, std::string* error);

    /// The ranges a floor can be built with: tile models are about two units wide, and every
    /// distance the modes lay patterns over is counted in cells, so a cell far smaller would ask
    /// for patterns without end. Masks are 32-bit, so a pattern has at most 31 columns.
    static constexpr float kMinTiledSize = 0.1f, kMaxTiledSize = 100;
    static constexpr int kMaxGridX = 31;
    static constexpr float kMaxPlayerYOffset = 100;
};

class PatternSettings {
public:
    PatternSettings() = delete;

    static inline std::string patternPath;
    static inline std::string levelTilePath;
    static inline float tiledSize = 0;
    static inline int gridX = 0;
    static inline float playerYOffset = 0;
    /// Why the settings cannot build a floor, naming the file and the field; empty when they can.
    static inline std::string problem = "XML/patternSettings has not been read";
    static bool usable() { return problem.empty(); }

    /// Run by the start-up hook before the first scene. On any failure no value is set, the reason
    /// goes to the log and stays in `problem`.
    static void PatternSettingsLoad();
    /// The same from an engine's assets (the hook calls this).
    static void PatternSettingsLoad(engine::Engine& engine);
};

}  // namespace Brix
