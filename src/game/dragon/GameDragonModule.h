#pragma once
// The classes and state hooks of the dragon game (its state, menu, level, dragon and monsters
// folders), registered once at start (see app/modules/Modules.h).

namespace engine {
class TypeRegistry;
class StateHookRegistry;
}  // namespace engine

namespace dragon {

void registerGameDragonModule(engine::TypeRegistry& types, engine::StateHookRegistry& hooks);

}  // namespace dragon
