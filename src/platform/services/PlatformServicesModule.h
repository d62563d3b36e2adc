#pragma once
// What every engine does with the platform services at start, set up once at start (see
// app/modules/Modules.h). The services have no scene classes of their own.

namespace platform {

void registerPlatformServicesModule();

}  // namespace platform
