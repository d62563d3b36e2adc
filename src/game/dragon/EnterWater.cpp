/*
 * Sets a dragon's in-water flag when its collider enters the trigger volume and clears it on exit;
 * colliders whose object yields no DragonController are ignored.
 */
#include "game/dragon/EnterWater.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/dragon/DragonController.h"

namespace dragon {

void EnterWater::OnTriggerEnter(engine::Collider& other) {
    if (auto* d = other.gameObject().getComponent<DragonController>()) d->isInWater = true;
}

void EnterWater::OnTriggerExit(engine::Collider& other) {
    if (auto* d = other.gameObject().getComponent<DragonController>()) d->isInWater = false;
}

ENGINE_REGISTER(EnterWater, "EnterWater") {}

}  // namespace dragon
