/*
 * Registers the classes of the engine, platform and game modules by calling one register function
 * per module. Most of them receive the shared type registry, and the dragon module also gets the
 * state hook registry. The core and platform services functions take no argument.
 */
#include "app/modules/Modules.h"

#include "engine/anim/EngineAnimModule.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/audio/EngineAudioModule.h"
#include "engine/core/EngineCoreModule.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/EngineFxModule.h"
#include "engine/input/EngineInputModule.h"
#include "engine/physics/EnginePhysicsModule.h"
#include "engine/render/EngineRenderModule.h"
#include "engine/tween/EngineTweenModule.h"
#include "engine/ui/EngineUiModule.h"
#include "game/common/GameCommonModule.h"
#include "game/dragon/GameDragonModule.h"
#include "game/tiles/GameTilesModule.h"
#include "platform/services/PlatformServicesModule.h"

namespace app {

void registerModules() {
    // The lambda runs while this local static is initialised, which C++ does once even with
    // several threads calling. A program that registers before main and then calls again therefore
    // registers nothing twice.
    static const bool registered = [] {
        auto& types = engine::TypeRegistry::instance();
        auto& hooks = engine::StateHookRegistry::instance();
        engine::registerEngineCoreModule();
        engine::registerEngineInputModule(types);
        engine::registerEnginePhysicsModule(types);
        engine::registerEngineRenderModule(types);
        engine::registerEngineAudioModule(types);
        engine::registerEngineTweenModule(types);
        engine::registerEngineAnimModule(types);
        engine::registerEngineFxModule(types);
        engine::registerEngineUiModule(types);
        platform::registerPlatformServicesModule();
        game::registerGameCommonModule(types);
        dragon::registerGameDragonModule(types, hooks);
        Brix::registerGameTilesModule(types);
        return true;
    }();
    (void)registered;
}

}  // namespace app
