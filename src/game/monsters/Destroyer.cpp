/*
 * Coming into view sets a flag that is never cleared here, and leaving view with it set schedules
 * the removal.
 */
#include "game/monsters/Destroyer.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void Destroyer::OnBecameVisible() { isObjDestoy = true; }

void Destroyer::OnBecameInvisible() {
    if (isObjDestoy) engine().destroy(&gameObject(), 6);
}

ENGINE_REGISTER(Destroyer, "Destroyer") { t.field("isObjDestoy", &Destroyer::isObjDestoy); }

}  // namespace dragon
