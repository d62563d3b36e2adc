/*
 * Hides its own object at Awake unless the game runs in debug mode, and loads the panel's scene on
 * Open. The scene name is a registered field with a default.
 */
#include "game/menu/AnalyticsTestPanelEntry.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void AnalyticsTestPanelEntry::Awake() {
    if (!engine::Application::debugMode()) gameObject().setActive(false);
}

void AnalyticsTestPanelEntry::Open() { engine::SceneManager::loadScene(panelScene); }

ENGINE_REGISTER(AnalyticsTestPanelEntry, "AnalyticsTestPanelEntry") {
    t.field("panelScene", &AnalyticsTestPanelEntry::panelScene);
    t.op("Open", &AnalyticsTestPanelEntry::Open);
}

}  // namespace dragon
