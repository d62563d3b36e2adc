/*
 * Writes the zone's action into a dragon's actionID on entry and -1 on exit. The controller must
 * sit on the collider's own object, since parents are not searched.
 */
#include "game/dragon/DActionZone.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace dragon {

void DActionZone::OnTriggerEnter(engine::Collider& other) {
    if (auto* d = other.gameObject().getComponent<DragonController>())
        d->actionID = static_cast<int>(actionEmotions);
}

void DActionZone::OnTriggerExit(engine::Collider& other) {
    if (auto* d = other.gameObject().getComponent<DragonController>()) d->actionID = -1;
}

ENGINE_REGISTER(DActionZone, "DActionZone") { t.field("actionEmotions", &DActionZone::actionEmotions); }

}  // namespace dragon
