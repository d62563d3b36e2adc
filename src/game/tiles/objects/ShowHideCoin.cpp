/*
 * Switches HideObj on and off from the visibility callbacks, acting only when its active state
 * differs, so a repeated callback or an empty handle changes nothing.
 */
#include "game/tiles/objects/ShowHideCoin.h"

#include "engine/core/TypeRegistry.h"

namespace Brix {

void ShowHideCoin::OnBecameVisible() {
    if (engine::GameObject* obj = HideObj.get(); obj && !obj->activeSelf()) obj->setActive(true);
}

void ShowHideCoin::OnBecameInvisible() {
    if (engine::GameObject* obj = HideObj.get(); obj && obj->activeSelf()) obj->setActive(false);
}

ENGINE_REGISTER(ShowHideCoin, "ShowHideCoin") { t.field("HideObj", &ShowHideCoin::HideObj); }

}  // namespace Brix
