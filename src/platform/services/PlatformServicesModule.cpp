#include "platform/services/PlatformServicesModule.h"

namespace platform {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerAdvertBackKeyType(engine::TypeRegistry&);

void registerPlatformServicesModule(engine::TypeRegistry& types) { registerAdvertBackKeyType(types); }

}  // namespace platform
