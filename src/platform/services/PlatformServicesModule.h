#pragma once
// The classes of the platform services and what every engine does with them at start, registered
// once at start (see app/modules/Modules.h).

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace platform {

void registerPlatformServicesModule(engine::TypeRegistry& types);

}  // namespace platform
