#include "engine/fx/EngineFxModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerAutoDestroyEffectType(TypeRegistry&);
void registerParticleSystemType(TypeRegistry&);

void registerEngineFxModule(TypeRegistry& types) {
    registerAutoDestroyEffectType(types);
    registerParticleSystemType(types);
}

}  // namespace engine
