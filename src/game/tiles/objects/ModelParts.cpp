/*
 * Resolves a named part by going from the tile to its child 0 and then to that child's own child;
 * a missing step gives null, which childPart also accepts as parent.
 */
#include "game/tiles/objects/ModelParts.h"

#include "game/tiles/core/LevelTiles.h"

namespace Brix {

engine::GameObject* childPart(engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().find(name);
    return t ? &t->gameObject() : nullptr;
}

engine::GameObject* modelPart(const LevelTiles& tile, std::string_view name) {
    const engine::Transform& self = tile.transform();
    if (self.childCount() == 0) return nullptr;
    return childPart(&self.child(0)->gameObject(), name);
}

}  // namespace Brix
