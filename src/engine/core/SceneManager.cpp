/*
 * Static shorthand that passes scene requests and queries straight to whichever engine is current,
 * so it keeps no state and needs an engine.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

void SceneManager::loadScene(std::string_view name) { Engine::current().loadScene(name); }
void SceneManager::reloadActiveScene() { Engine::current().reloadActiveScene(); }
const std::string& SceneManager::activeSceneName() { return Engine::current().activeSceneName(); }
bool SceneManager::isLoading() { return Engine::current().sceneLoadPending(); }

}  // namespace engine
