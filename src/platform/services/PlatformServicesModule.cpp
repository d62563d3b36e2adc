#include "platform/services/PlatformServicesModule.h"

namespace platform {

// Beside their classes: what every engine does at start.
void addAdvertPumpAtStart();

void registerPlatformServicesModule() { addAdvertPumpAtStart(); }

}  // namespace platform
