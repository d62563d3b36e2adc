#include "platform/services/PlatformServicesModule.h"

namespace platform {

// Defined by ENGINE_REGISTER in its class's .cpp.
void registerAdvertBackKeyType(engine::TypeRegistry&);
// Beside their classes: what every engine does at start.
void addAdvertPumpAtStart();

void registerPlatformServicesModule(engine::TypeRegistry& types) {
    registerAdvertBackKeyType(types);
    addAdvertPumpAtStart();
}

}  // namespace platform
