/*
 * Passes one type registry through a registration function per class, in a fixed list. The
 * functions are only declared here, so this code needs none of the class headers.
 */
#include "game/common/GameCommonModule.h"

namespace game {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerBlobShadowType(engine::TypeRegistry&);
void registerCameraShakeType(engine::TypeRegistry&);
void registerCountUpTextType(engine::TypeRegistry&);
void registerEffectCueType(engine::TypeRegistry&);
void registerHitFlashType(engine::TypeRegistry&);
void registerPivotsType(engine::TypeRegistry&);
void registerReduceMotionToggleType(engine::TypeRegistry&);
void registerScreenFlashType(engine::TypeRegistry&);

// A new shared class needs both a declaration above and a call here; one left out of the calls is
// not registered by this module.
void registerGameCommonModule(engine::TypeRegistry& types) {
    registerBlobShadowType(types);
    registerCameraShakeType(types);
    registerCountUpTextType(types);
    registerEffectCueType(types);
    registerHitFlashType(types);
    registerPivotsType(types);
    registerReduceMotionToggleType(types);
    registerScreenFlashType(types);
}

}  // namespace game
