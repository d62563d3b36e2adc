/*
 * Registers the component by name, with no fields or operations.
 */
#include "game/dragon/PlayerFightControl.h"

#include "engine/core/TypeRegistry.h"

namespace dragon {

ENGINE_REGISTER(PlayerFightControl, "PlayerFightControl") {}

}  // namespace dragon
