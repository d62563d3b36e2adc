#pragma once
// The shipped level list (assets/level/levels.json), read as the menu reads it: the end-to-end
// tests walk its levels and quick scenes instead of keeping lists of their own.
#include <fstream>
#include <sstream>

#include "game/state/LevelList.h"

namespace e2etest {

inline const dragon::LevelList& shippedLevels() {
    static const dragon::LevelList list = [] {
        std::ifstream in(std::string(ENGINE_ASSET_DIR) + "/level/levels.json");
        std::stringstream text;
        text << in.rdbuf();
        return dragon::LevelList::parse(text.str());
    }();
    return list;
}

}  // namespace e2etest
