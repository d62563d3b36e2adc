#include "engine/audio/EngineAudioModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerAudioListenerType(TypeRegistry&);
void registerAudioSourceType(TypeRegistry&);

// Asset kinds and the systems every engine starts with, beside their classes.
void registerAudioClipKinds();

void registerEngineAudioModule(TypeRegistry& types) {
    registerAudioListenerType(types);
    registerAudioSourceType(types);
    registerAudioClipKinds();
}

}  // namespace engine
