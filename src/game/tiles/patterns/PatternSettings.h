#pragma once
// The tile grid's measures, read once before the first scene from the XML text "XML/patternSettings"
// and then only read: the cell edge, the columns of a pattern, the height a character stands above
// its tile and the patterns' resource path. Nothing is range-checked here; the readers that divide
// by tiledSize test it themselves.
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
    /// for a missing root or a value that cannot be read. Absent fields keep their defaults.
    static bool fromXml(std::string_view text, PatternSettingsContainer& out, std::string* error);
};

class PatternSettings {
public:
    PatternSettings() = delete;

    static inline std::string patternPath;
    static inline std::string levelTilePath;
    static inline float tiledSize = 0;
    static inline int gridX = 0;
    static inline float playerYOffset = 0;

    /// Run by the start-up hook before the first scene. On any failure nothing is set and the
    /// reason goes to the log.
    static void PatternSettingsLoad();
    /// The same from an engine's assets (the hook calls this).
    static void PatternSettingsLoad(engine::Engine& engine);
};

}  // namespace Brix
