/*
 * Forwards the back action to the handler, doing nothing when none is set.
 */
#include "platform/services/AdvertBackKey.h"

#include "engine/core/TypeRegistry.h"

namespace platform {

void AdvertBackKey::OnBack() {
    if (pressed) pressed();
}

ENGINE_REGISTER(AdvertBackKey, "AdvertBackKey") { t.op("OnBack", &AdvertBackKey::OnBack); }

}  // namespace platform
