/*
 * Hands the back operation to a callback, doing nothing when none is set.
 */
#include "game/menu/AdvertBackKey.h"

#include "engine/core/TypeRegistry.h"

namespace dragon {

void AdvertBackKey::OnBack() {
    if (pressed) pressed();
}

ENGINE_REGISTER(AdvertBackKey, "AdvertBackKey") { t.op("OnBack", &AdvertBackKey::OnBack); }

}  // namespace dragon
