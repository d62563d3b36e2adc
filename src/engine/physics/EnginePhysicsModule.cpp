#include "engine/physics/EnginePhysicsModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerBoxColliderType(TypeRegistry&);
void registerCapsuleColliderType(TypeRegistry&);
void registerCharacterControllerType(TypeRegistry&);
void registerColliderType(TypeRegistry&);
void registerRigidbodyType(TypeRegistry&);
void registerSphereColliderType(TypeRegistry&);

// Asset kinds and the systems every engine starts with, beside their classes.
void addPhysicsWorldAtStart();

void registerEnginePhysicsModule(TypeRegistry& types) {
    registerBoxColliderType(types);
    registerCapsuleColliderType(types);
    registerCharacterControllerType(types);
    registerColliderType(types);
    registerRigidbodyType(types);
    registerSphereColliderType(types);
    addPhysicsWorldAtStart();
}

}  // namespace engine
