/*
 * Turns the grid settings' XML text into the static fields the tile modes read. At start-up the
 * hook hands its engine to the loader, which reads the text, has it parsed and checked into a
 * local container, and only then copies the values over. A failure therefore changes nothing but
 * `problem`, the message that usable() looks at.
 */
#include "game/tiles/core/PatternSettings.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/XmlRecord.h"

namespace Brix {

bool PatternSettingsContainer::fromXml(std::string_view text, PatternSettingsContainer& out,
                                       std::string* error) {
    auto record = engine::XmlRecord::parse(text, "PatternSettingsContainer", error);
    if (!record) return false;
    // Values gather in a local record, so `out` is untouched when a later check refuses one of
    // them.
    PatternSettingsContainer read;
    if (!record->read("patternPath", read.patternPath, error) ||
        !record->read("levelTilePath", read.levelTilePath, error) ||
        !record->read("tiledSize", read.tiledSize, error) || !record->read("gridX", read.gridX, error) ||
        !record->read("playerYOffset", read.playerYOffset, error))
        return false;
    auto refuse = [&](const char* field, const std::string& problem) {
        if (error) {
            const auto at = record->child(field);
            *error =
                (at ? "line " + std::to_string(at->line()) + ": " : std::string()) + field + " " + problem;
        }
        return false;
    };
    // Reading accepts an absent field and keeps its default, so presence has to be asked for
    // separately; otherwise a missing tiledSize would be reported as a size of 0.
    for (const char* field : {"patternPath", "tiledSize", "gridX"})
        if (!record->has(field)) return refuse(field, "is missing");
    if (read.patternPath.empty()) return refuse("patternPath", "is empty");
    // Negated, so that NaN fails too.
    if (!(read.tiledSize >= kMinTiledSize && read.tiledSize <= kMaxTiledSize))
        return refuse("tiledSize", fmt::format("is {}; a cell must be from {} to {} units", read.tiledSize,
                                               kMinTiledSize, kMaxTiledSize));
    if (read.gridX < 1 || read.gridX > kMaxGridX)
        return refuse("gridX",
                      fmt::format("is {}; a pattern has from 1 to {} columns", read.gridX, kMaxGridX));
    // Negated for NaN as well; both limits, -100 and 100, are accepted.
    if (!(std::fabs(read.playerYOffset) <= kMaxPlayerYOffset))
        return refuse("playerYOffset",
                      fmt::format("is {}; a character stands from -{} to {} units above its tile",
                                  read.playerYOffset, kMaxPlayerYOffset, kMaxPlayerYOffset));
    out = std::move(read);
    return true;
}

void PatternSettings::PatternSettingsLoad() {
    if (engine::Engine* e = engine::Engine::currentOrNull())
        PatternSettingsLoad(*e);
    else
        engine::Log::error("PatternSettings: no engine to load XML/patternSettings from");
}

void PatternSettings::PatternSettingsLoad(engine::Engine& engine) {
    const auto text = engine.assets().loadText("XML/patternSettings");
    if (!text) {
        problem = "no text resource at XML/patternSettings; the tile modes need its grid settings";
        engine::Log::error("PatternSettings: {}", problem);
        return;
    }
    // The path serves only the error message: relative to the assets root where a file is found,
    // otherwise the resource name.
    const auto file = engine.assets().file("XML/patternSettings", ".xml");
    const std::string name =
        file ? file->lexically_relative(engine.assets().root()).generic_string() : "XML/patternSettings";
    PatternSettingsContainer c;
    std::string error;
    if (!PatternSettingsContainer::fromXml(*text, c, &error)) {
        problem = name + ": " + error;
        engine::Log::error("PatternSettings: {}; the tile modes cannot build a floor", problem);
        return;
    }
    // From here nothing can fail, so clearing `problem`, which makes usable() true, goes together
    // with a full set of values.
    problem.clear();
    patternPath = c.patternPath;
    levelTilePath = c.levelTilePath;
    tiledSize = c.tiledSize;
    gridX = c.gridX;
    playerYOffset = c.playerYOffset;
}

// The grid's measures are in place before any scene object is created.
void loadPatternSettingsAtStart() {
    engine::Engine::addStartupHook([](engine::Engine& e) { PatternSettings::PatternSettingsLoad(e); });
}

}  // namespace Brix
