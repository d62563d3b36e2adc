#include "engine/tween/EngineTweenModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerPathTweenType(TypeRegistry&);

void registerEngineTweenModule(TypeRegistry& types) { registerPathTweenType(types); }

}  // namespace engine
