/*
 * Loads two lists of scene names from JSON and finds a level's scene by its number. Parsing stops
 * with a DataError at the first fault, which read() logs and answers with an empty LevelList. One
 * bad entry therefore empties both lists, and sceneOf then returns "" for each number.
 */
#include "game/state/LevelList.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"

namespace dragon {
namespace {

// Names the file in messages; the text itself is loaded through kAsset.
constexpr const char* kFile = "level/levels.json";

// Keeps the file's order, because a name's place becomes its level number. A missing or empty list
// throws only when `required` is set.
std::vector<std::string> sceneNames(const nlohmann::json& list, const char* key, bool required) {
    const auto it = list.find(key);
    if (it == list.end()) {
        if (required) throw engine::DataError(std::string(kFile) + ": " + key + " is missing");
        return {};
    }
    if (!it->is_array())
        throw engine::DataError(std::string(kFile) + ": " + key + " is not a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        const std::string where = std::string(kFile) + ": " + key + "[" + std::to_string(i) + "]";
        if (!e.is_string() || e.get<std::string>().empty())
            throw engine::DataError(where + " is not a scene name");
        // Looks only at names already taken from this list, so one scene may stand in both levels
        // and quickScenes.
        if (std::find(names.begin(), names.end(), e.get<std::string>()) != names.end())
            throw engine::DataError(where + " names " + e.get<std::string>() + " a second time");
        names.push_back(e.get<std::string>());
    }
    if (required && names.empty()) throw engine::DataError(std::string(kFile) + ": " + key + " is empty");
    return names;
}

}  // namespace

LevelList LevelList::parse(const std::string& text) {
    const nlohmann::json list = engine::parseDataFile(text, kFile);
    if (!list.is_object()) throw engine::DataError(std::string(kFile) + ": the list is not an object");
    LevelList out;
    out.levels_ = sceneNames(list, "levels", true);
    out.quickScenes_ = sceneNames(list, "quickScenes", false);
    return out;
}

LevelList LevelList::read(const engine::Assets& assets) {
    const auto text = assets.loadText(kAsset);
    if (!text) {
        engine::Log::error("{} is missing: the menu has no levels", kFile);
        return {};
    }
    try {
        return parse(*text);
    } catch (const engine::DataError& e) {
        engine::Log::error("{}", e.what());
        return {};
    }
}

std::string LevelList::sceneOf(int number) const {
    // Levels count from 1 and the vector from 0: with three levels, 3 reads index 2, while 0 and 4
    // give "".
    if (number < 1 || number > static_cast<int>(levels_.size())) return {};
    return levels_[number - 1];
}

}  // namespace dragon
