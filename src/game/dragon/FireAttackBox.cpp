/*
 * Registers the marker component under its name, with no fields bound.
 */
#include "game/dragon/FireAttackBox.h"

#include "engine/core/TypeRegistry.h"

namespace dragon {

ENGINE_REGISTER(FireAttackBox, "FireAttackBox") {}

}  // namespace dragon
