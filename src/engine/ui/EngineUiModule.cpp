/*
 * Registers the UI component types by calling one function per class. The declarations are written
 * by hand, so a new type needs both a declaration and a call here.
 */
#include "engine/ui/EngineUiModule.h"

namespace engine {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerButtonType(TypeRegistry&);
void registerCanvasType(TypeRegistry&);
void registerCanvasGroupType(TypeRegistry&);
void registerGraphicType(TypeRegistry&);
void registerImageType(TypeRegistry&);
void registerProgressBarType(TypeRegistry&);
void registerRectPlacementType(TypeRegistry&);
void registerSelectableType(TypeRegistry&);
void registerSliderType(TypeRegistry&);
void registerTextType(TypeRegistry&);
void registerToggleType(TypeRegistry&);

void registerEngineUiModule(TypeRegistry& types) {
    // Calls run alphabetically, not base first: Button comes before Selectable, the class it
    // derives from.
    registerButtonType(types);
    registerCanvasType(types);
    registerCanvasGroupType(types);
    registerGraphicType(types);
    registerImageType(types);
    registerProgressBarType(types);
    registerRectPlacementType(types);
    registerSelectableType(types);
    registerSliderType(types);
    registerTextType(types);
    registerToggleType(types);
}

}  // namespace engine
