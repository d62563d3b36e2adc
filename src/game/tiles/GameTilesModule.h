#pragma once
// The classes of the tiles game, registered once at start (see app/modules/Modules.h).

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Brix {

void registerGameTilesModule(engine::TypeRegistry& types);

}  // namespace Brix
