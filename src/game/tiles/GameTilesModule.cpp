/*
 * Gathers the registration of the tile game's classes behind one call, so the caller needs to know
 * no single class. Each function declared here is defined elsewhere and takes a registry;
 * registerGameTilesModule passes the same registry to them in turn. Once the types are in, it
 * calls the loader of the pattern settings. A new class therefore needs two entries, a declaration
 * and a call; with the declaration alone the code still builds, but this function does not
 * register the type.
 */
#include "game/tiles/GameTilesModule.h"

namespace Brix {

// Each defined by ENGINE_REGISTER in its class's .cpp.
void registerAudioClipRepoType(engine::TypeRegistry&);
void registerBoardManagerType(engine::TypeRegistry&);
// The names must match what ENGINE_REGISTER makes of its first argument, as BrixAIController gives
// registerBrixAIControllerType, and the definitions must sit in namespace Brix like these
// declarations; otherwise the calls below have nothing to link to.
void registerBrixAIControllerType(engine::TypeRegistry&);
void registerBrixCharacterControllerType(engine::TypeRegistry&);
void registerBrixManagerType(engine::TypeRegistry&);
void registerBrixObjectPoolType(engine::TypeRegistry&);
void registerBrixPlayerControllerType(engine::TypeRegistry&);
void registerBulletType(engine::TypeRegistry&);
void registerButtonTileType(engine::TypeRegistry&);
void registerChoppingBlockType(engine::TypeRegistry&);
void registerCoinType(engine::TypeRegistry&);
void registerDoorType(engine::TypeRegistry&);
void registerEnemySpawnPointType(engine::TypeRegistry&);
void registerFireTileType(engine::TypeRegistry&);
void registerFloatingTextType(engine::TypeRegistry&);
void registerGame1Type(engine::TypeRegistry&);
void registerGame2Type(engine::TypeRegistry&);
void registerGame3Type(engine::TypeRegistry&);
void registerGroundColliderType(engine::TypeRegistry&);
void registerLevelTilesType(engine::TypeRegistry&);
void registerMovingPlatformType(engine::TypeRegistry&);
void registerPatternType(engine::TypeRegistry&);
void registerPatternLoaderType(engine::TypeRegistry&);
void registerPauseButtonType(engine::TypeRegistry&);
void registerPotType(engine::TypeRegistry&);
void registerRestartButtonType(engine::TypeRegistry&);
void registerScreenFaderType(engine::TypeRegistry&);
void registerShooterType(engine::TypeRegistry&);
void registerShowHideCoinType(engine::TypeRegistry&);
void registerSlidingGroundType(engine::TypeRegistry&);
void registerSlidingGroundCornerType(engine::TypeRegistry&);
void registerSlidingGroundStraightType(engine::TypeRegistry&);
void registerSlimeType(engine::TypeRegistry&);
void registerSmoothFollowCamera2DType(engine::TypeRegistry&);
void registerSpikesType(engine::TypeRegistry&);
void registerSplashScreenType(engine::TypeRegistry&);
void registerTileTitleType(engine::TypeRegistry&);
void registerTileTitleButtonType(engine::TypeRegistry&);
void registerTimedDestroyType(engine::TypeRegistry&);
void registerWeaponStandType(engine::TypeRegistry&);

// Beside their classes: what every engine does at start.
void loadPatternSettingsAtStart();

void registerGameTilesModule(engine::TypeRegistry& types) {
    registerAudioClipRepoType(types);
    registerBoardManagerType(types);
    // BrixAIController names BrixCharacterController as its base class but is registered a line
    // before it: the list runs alphabetically, not from base to derived.
    registerBrixAIControllerType(types);
    registerBrixCharacterControllerType(types);
    registerBrixManagerType(types);
    registerBrixObjectPoolType(types);
    registerBrixPlayerControllerType(types);
    registerBulletType(types);
    registerButtonTileType(types);
    registerChoppingBlockType(types);
    registerCoinType(types);
    registerDoorType(types);
    registerEnemySpawnPointType(types);
    registerFireTileType(types);
    registerFloatingTextType(types);
    registerGame1Type(types);
    registerGame2Type(types);
    registerGame3Type(types);
    registerGroundColliderType(types);
    registerLevelTilesType(types);
    registerMovingPlatformType(types);
    registerPatternType(types);
    registerPatternLoaderType(types);
    registerPauseButtonType(types);
    registerPotType(types);
    registerRestartButtonType(types);
    registerScreenFaderType(types);
    registerShooterType(types);
    registerShowHideCoinType(types);
    registerSlidingGroundType(types);
    registerSlidingGroundCornerType(types);
    registerSlidingGroundStraightType(types);
    registerSlimeType(types);
    registerSmoothFollowCamera2DType(types);
    registerSpikesType(types);
    registerSplashScreenType(types);
    registerTileTitleType(types);
    registerTileTitleButtonType(types);
    registerTimedDestroyType(types);
    registerWeaponStandType(types);
    // It takes no registry, so it is a start-up step of its own rather than a registration, and it
    // comes after the last type has been registered.
    loadPatternSettingsAtStart();
}

}  // namespace Brix
