/*
 * Makes the component known to the type registry by name.
 */
#include "game/common/Pivots.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(Pivots, "Pivots") {}

}  // namespace game
