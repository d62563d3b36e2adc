#pragma once
// The behaviour classes both games share, registered once at start (see app/modules/Modules.h).

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {

void registerGameCommonModule(engine::TypeRegistry& types);

}  // namespace game
