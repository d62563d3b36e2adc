#pragma once
// The tiles look their named parts up among the direct children of their model, the tile's
// child 0, whether the model came with the tile or from the pool.
#include <string_view>

#include "engine/core/GameObject.h"

namespace Brix {

class LevelTiles;

/// The first direct child of the tile's model with that name; null without a model or part.
engine::GameObject* modelPart(const LevelTiles& tile, std::string_view name);
/// The first direct child of `parent` with that name, or null.
engine::GameObject* childPart(engine::GameObject* parent, std::string_view name);

}  // namespace Brix
