#include "engine/anim/EngineAnimModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerAnimatorType(TypeRegistry&);
void registerLegacyAnimationType(TypeRegistry&);

// Asset kinds and the systems every engine starts with, beside their classes.
void registerAnimationClipKind();
void registerAnimatorControllerKind();
void addAnimatorSystemAtStart();

void registerEngineAnimModule(TypeRegistry& types) {
    registerAnimatorType(types);
    registerLegacyAnimationType(types);
    registerAnimationClipKind();
    registerAnimatorControllerKind();
    addAnimatorSystemAtStart();
}

}  // namespace engine
