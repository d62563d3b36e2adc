#include "engine/input/EngineInputModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerTouchButtonControlType(TypeRegistry&);
void registerTouchControlType(TypeRegistry&);
void registerTouchManagerType(TypeRegistry&);
void registerTouchStickControlType(TypeRegistry&);

// Asset kinds and the systems every engine starts with, beside their classes.
void addInputSystemAtStart();

void registerEngineInputModule(TypeRegistry& types) {
    registerTouchButtonControlType(types);
    registerTouchControlType(types);
    registerTouchManagerType(types);
    registerTouchStickControlType(types);
    addInputSystemAtStart();
}

}  // namespace engine
