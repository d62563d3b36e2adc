#pragma once
// What the engine's audio module registers, once at start (see app/modules/Modules.h): its
// component classes, and any kinds of asset it reads and systems every engine starts with.

namespace engine {

class TypeRegistry;

void registerEngineAudioModule(TypeRegistry& types);

}  // namespace engine
