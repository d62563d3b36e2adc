#include "game/dragon/FreeFlightControl.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void FreeFlightControl::Start() { engine::Application::setHelpLines(helpLines); }

void FreeFlightControl::OnDestroy() { engine::Application::setHelpLines({}); }

void FreeFlightControl::BackToMenu() { engine::SceneManager::loadScene(menuScene); }

void FreeFlightControl::OnBack() { BackToMenu(); }

ENGINE_REGISTER(FreeFlightControl, "FreeFlightControl") {
    t.field("menuScene", &FreeFlightControl::menuScene);
    t.field("helpLines", &FreeFlightControl::helpLines);
    t.op("BackToMenu", &FreeFlightControl::BackToMenu);
    t.op("OnBack", &FreeFlightControl::OnBack);
}

}  // namespace dragon
