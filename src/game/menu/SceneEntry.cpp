/*
 * Opens the scene named in its data when Open is called, and switches its own object off at load
 * if it is meant for debug mode only.
 */
#include "game/menu/SceneEntry.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void SceneEntry::Awake() {
    if (debugOnly && !engine::Application::debugMode()) gameObject().setActive(false);
}

void SceneEntry::Open() {
    // An empty name is logged with the object's path, so the entry can be found.
    if (scene.empty()) {
        engine::Log::warning("SceneEntry on {}: no scene to open", gameObject().path());
        return;
    }
    engine::SceneManager::loadScene(scene);
}

ENGINE_REGISTER(SceneEntry, "SceneEntry") {
    t.field("scene", &SceneEntry::scene);
    t.field("debugOnly", &SceneEntry::debugOnly);
    t.op("Open", &SceneEntry::Open);
}

}  // namespace dragon
