/*
 * Start passes the scene's help lines and action-key switch to settings held by the application,
 * and OnDestroy replaces them with fixed defaults. Both ways back to the menu end in BackToMenu.
 */
#include "game/dragon/FreeFlightControl.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void FreeFlightControl::Start() {
    engine::Application::setHelpLines(helpLines);
    engine::Application::setExtraActionKeys(extraActionKeys);
}

void FreeFlightControl::OnDestroy() {
    // These settings outlive this object, so without the reset the next scene would inherit them.
    // The values are constants, not whatever was set before Start.
    engine::Application::setHelpLines({});
    engine::Application::setExtraActionKeys(true);
}

void FreeFlightControl::BackToMenu() { engine::SceneManager::loadScene(menuScene); }

void FreeFlightControl::OnBack() { BackToMenu(); }

ENGINE_REGISTER(FreeFlightControl, "FreeFlightControl") {
    t.field("menuScene", &FreeFlightControl::menuScene);
    t.field("helpLines", &FreeFlightControl::helpLines);
    t.field("extraActionKeys", &FreeFlightControl::extraActionKeys);
    t.op("BackToMenu", &FreeFlightControl::BackToMenu);
    t.op("OnBack", &FreeFlightControl::OnBack);
}

}  // namespace dragon
