/*
 * Registers a look's fields by name, so that MenuDragon's list of looks can be a registered field.
 */
#include "game/menu/MenuDragonLook.h"

#include "engine/core/FieldCodec.h"

namespace dragon {

ENGINE_RECORD(MenuDragonLook) {
    r.field("fromLevel", &MenuDragonLook::fromLevel);
    r.field("scales", &MenuDragonLook::scales);
    r.field("wings", &MenuDragonLook::wings);
    r.field("horns", &MenuDragonLook::horns);
}

}  // namespace dragon
