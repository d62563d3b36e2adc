/*
 * Exposes the occupied flag and tile link to the type registry under fixed names.
 */
#include "game/tiles/core/GroundCollider.h"

#include "engine/core/TypeRegistry.h"

namespace Brix {

ENGINE_REGISTER(GroundCollider, "GroundCollider") {
    t.field("occupied", &GroundCollider::occupied);
    t.field("levelTile", &GroundCollider::levelTile);
}

}  // namespace Brix
