#include "engine/render/EngineRenderModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerCameraType(TypeRegistry&);
void registerLightType(TypeRegistry&);
void registerMeshRendererType(TypeRegistry&);
void registerRenderSettingsType(TypeRegistry&);

// Asset kinds and the systems every engine starts with, beside their classes.
void registerMaterialKind();

void registerEngineRenderModule(TypeRegistry& types) {
    registerCameraType(types);
    registerLightType(types);
    registerMeshRendererType(types);
    registerRenderSettingsType(types);
    registerMaterialKind();
}

}  // namespace engine
