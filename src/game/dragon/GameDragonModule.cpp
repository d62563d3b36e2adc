/*
 * Hands the dragon game's component types and animator state hooks to the engine's two registries,
 * then runs the start-up repair of saved values. Each class's own .cpp defines a register function
 * through a macro, and the single entry point below calls them one after another. No header
 * declares those functions, so their prototypes stand here. A new class therefore needs two lines,
 * a declaration and a call: a declaration without a call still builds, but the class is not
 * registered from here.
 */
#include "game/dragon/GameDragonModule.h"

namespace dragon {

// Each defined by ENGINE_REGISTER or ENGINE_REGISTER_STATE_HOOK in its class's .cpp.
void registerAnalyticsTestPanelType(engine::TypeRegistry&);
// The macro builds the function name from the class name, so a prototype must spell the class
// exactly; otherwise the call compiles and the link fails. BloodSlideFollow, for instance, gives
// registerBloodSlideFollowType.
void registerBloodSlideFollowType(engine::TypeRegistry&);
void registerBossMoveAIType(engine::TypeRegistry&);
void registerBreathDragonType(engine::TypeRegistry&);
void registerCameraFollowType(engine::TypeRegistry&);
// The spelling follows ENGINE_REGISTER(CoinCollcet, ...) in the class's .cpp; changing it on one
// side only breaks the link.
void registerCoinCollcetType(engine::TypeRegistry&);
void registerCongratulationType(engine::TypeRegistry&);
void registerDActionZoneType(engine::TypeRegistry&);
void registerDestroyerType(engine::TypeRegistry&);
void registerDragoEffectsType(engine::TypeRegistry&);
void registerDragoFireType(engine::TypeRegistry&);
void registerDragoInputType(engine::TypeRegistry&);
void registerDragoMoveInputType(engine::TypeRegistry&);
void registerDragoOrbitCameraType(engine::TypeRegistry&);
void registerDragonAniControllerType(engine::TypeRegistry&);
void registerDragonControllerType(engine::TypeRegistry&);
void registerDrawResetBOxType(engine::TypeRegistry&);
void registerEndLevelType(engine::TypeRegistry&);
void registerEnterWaterType(engine::TypeRegistry&);
void registerFightControllerType(engine::TypeRegistry&);
void registerFireAttackBoxType(engine::TypeRegistry&);
void registerFireBreathType(engine::TypeRegistry&);
void registerFireballType(engine::TypeRegistry&);
void registerFlurrySetType(engine::TypeRegistry&);
void registerFreeFlightControlType(engine::TypeRegistry&);
void registerGameControllerType(engine::TypeRegistry&);
void registerGameUIControllerType(engine::TypeRegistry&);
void registerGiveGoldControlType(engine::TypeRegistry&);
void registerGuideControlType(engine::TypeRegistry&);
void registerMainSceneControlType(engine::TypeRegistry&);
void registerMenuDragonType(engine::TypeRegistry&);
void registerMobileAdsManagerType(engine::TypeRegistry&);
void registerMonsterBatControlType(engine::TypeRegistry&);
void registerMonsterBoarControlType(engine::TypeRegistry&);
void registerMonsterControlType(engine::TypeRegistry&);
void registerMonsterDragonControlType(engine::TypeRegistry&);
void registerMonsterGhostControlType(engine::TypeRegistry&);
void registerMonsterKeeperControlType(engine::TypeRegistry&);
void registerMonsterRockControlType(engine::TypeRegistry&);
void registerPlayerControllerType(engine::TypeRegistry&);
void registerPlayerFightControlType(engine::TypeRegistry&);
void registerQuickMonsterType(engine::TypeRegistry&);
void registerSceneEntryType(engine::TypeRegistry&);
void registerSceneExitType(engine::TypeRegistry&);
void registerStrawDummyType(engine::TypeRegistry&);
void registerTrailPointType(engine::TypeRegistry&);
void registerZoneTriggerType(engine::TypeRegistry&);
// State machine behaviours go to a registry of their own, and their functions end in Hook instead
// of Type: ENGINE_REGISTER_STATE_HOOK(RandomBehavior, ...) is the source of
// registerRandomBehaviorHook.
void registerAimBehaviorHook(engine::StateHookRegistry&);
void registerDeathbehaviorHook(engine::StateHookRegistry&);
void registerFallingBehaviorHook(engine::StateHookRegistry&);
void registerFlyBehaviorHook(engine::StateHookRegistry&);
void registerJumpBehaviorHook(engine::StateHookRegistry&);
void registerRandomBehaviorHook(engine::StateHookRegistry&);
void registerRecoverBehaviorHook(engine::StateHookRegistry&);

// Beside their classes: what every engine does at start.
void repairSavedValuesAtStart();

// Runs straight through without a check or a result. The calls keep the order of the declarations
// above, so a missing one can be found by comparing the two lists.
void registerGameDragonModule(engine::TypeRegistry& types, engine::StateHookRegistry& hooks) {
    registerAnalyticsTestPanelType(types);
    registerBloodSlideFollowType(types);
    registerBossMoveAIType(types);
    registerBreathDragonType(types);
    registerCameraFollowType(types);
    registerCoinCollcetType(types);
    registerCongratulationType(types);
    registerDActionZoneType(types);
    registerDestroyerType(types);
    registerDragoEffectsType(types);
    registerDragoFireType(types);
    registerDragoInputType(types);
    registerDragoMoveInputType(types);
    registerDragoOrbitCameraType(types);
    registerDragonAniControllerType(types);
    registerDragonControllerType(types);
    registerDrawResetBOxType(types);
    registerEndLevelType(types);
    registerEnterWaterType(types);
    registerFightControllerType(types);
    // An empty marker class is still a type of its own and needs its call like the rest.
    registerFireAttackBoxType(types);
    registerFireBreathType(types);
    registerFireballType(types);
    registerFlurrySetType(types);
    registerFreeFlightControlType(types);
    registerGameControllerType(types);
    registerGameUIControllerType(types);
    registerGiveGoldControlType(types);
    registerGuideControlType(types);
    registerMainSceneControlType(types);
    registerMenuDragonType(types);
    registerMobileAdsManagerType(types);
    // FireBreath looks up six of the monster types, and StrawDummy, by the strings in kMonsters; a
    // class renamed here must be renamed there too.
    registerMonsterBatControlType(types);
    registerMonsterBoarControlType(types);
    registerMonsterControlType(types);
    registerMonsterDragonControlType(types);
    registerMonsterGhostControlType(types);
    registerMonsterKeeperControlType(types);
    registerMonsterRockControlType(types);
    registerPlayerControllerType(types);
    registerPlayerFightControlType(types);
    registerQuickMonsterType(types);
    registerSceneEntryType(types);
    registerSceneExitType(types);
    registerStrawDummyType(types);
    registerTrailPointType(types);
    registerZoneTriggerType(types);
    registerAimBehaviorHook(hooks);
    registerDeathbehaviorHook(hooks);
    registerFallingBehaviorHook(hooks);
    registerFlyBehaviorHook(hooks);
    registerJumpBehaviorHook(hooks);
    registerRandomBehaviorHook(hooks);
    registerRecoverBehaviorHook(hooks);
    // Takes neither registry: this is work done at start, not a registration, and it runs once for
    // each call of this function, after the types and hooks above are registered.
    repairSavedValuesAtStart();
}

}  // namespace dragon
