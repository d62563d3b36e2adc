/*
 * Loads the scene named in a data field as soon as the registered OnBack operation runs.
 */
#include "game/level/SceneExit.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void SceneExit::OnBack() { engine::SceneManager::loadScene(scene); }

ENGINE_REGISTER(SceneExit, "SceneExit") {
    t.field("scene", &SceneExit::scene);
    t.op("OnBack", &SceneExit::OnBack);
}

}  // namespace dragon
