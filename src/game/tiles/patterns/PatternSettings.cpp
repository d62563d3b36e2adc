/*
 * Loads the tile grid's measures from an XML text into the static fields of PatternSettings. A
 * start-up hook calls the loader, which has fromXml parse the text into a separate record and
 * copies the fields over only once all of them have been read.
 */
#include "game/tiles/patterns/PatternSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/XmlRecord.h"

namespace Brix {

bool PatternSettingsContainer::fromXml(std::string_view text, PatternSettingsContainer& out,
                                       std::string* error) {
    auto record = engine::XmlRecord::parse(text, "PatternSettingsContainer", error);
    if (!record) return false;
    // Filled apart from out, so a bad gridX cannot leave the caller with a new tiledSize beside
    // old values.
    PatternSettingsContainer read;
    if (!record->read("patternPath", read.patternPath, error) ||
        !record->read("levelTilePath", read.levelTilePath, error) ||
        !record->read("tiledSize", read.tiledSize, error) || !record->read("gridX", read.gridX, error) ||
        !record->read("playerYOffset", read.playerYOffset, error))
        return false;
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
        engine::Log::error("PatternSettings: no text resource at XML/patternSettings");
        return;
    }
    PatternSettingsContainer c;
    std::string error;
    if (!PatternSettingsContainer::fromXml(*text, c, &error)) {
        engine::Log::error("PatternSettings: XML/patternSettings: {}", error);
        return;
    }
    patternPath = c.patternPath;
    levelTilePath = c.levelTilePath;
    tiledSize = c.tiledSize;
    gridX = c.gridX;
    playerYOffset = c.playerYOffset;
}

namespace {
// The grid's measures are in place before any scene object is created.
[[maybe_unused]] const bool hooked = [] {
    // Initialising hooked is what registers the loader; no other code has to name it, but this
    // object file must be linked into the program.
    engine::Engine::addStartupHook([](engine::Engine& e) { PatternSettings::PatternSettingsLoad(e); });
    return true;
}();
}  // namespace

}  // namespace Brix
