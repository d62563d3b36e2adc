#pragma once
// The classes of the platform services, registered once at start (see app/modules/Modules.h).

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace platform {

void registerPlatformServicesModule(engine::TypeRegistry& types);

}  // namespace platform
