/*
 * Passes the on-screen control switch through to the input system, which holds its current value,
 * so all managers share one switch. The component itself stores just the value that Awake applies.
 */
#include "engine/input/TouchManager.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"

namespace engine {

void TouchManager::setControlsEnabled(bool on) { engine().system<InputSystem>().setTouchControlsEnabled(on); }

bool TouchManager::controlsEnabled() const { return engine().system<InputSystem>().touchControlsEnabled(); }

void TouchManager::Awake() { setControlsEnabled(controlsEnabledOnWake); }

ENGINE_REGISTER(TouchManager, "TouchManager") {
    t.field("controlsEnabled", &TouchManager::controlsEnabledOnWake);
    t.op("SetControlsEnabled", &TouchManager::setControlsEnabled);
}

}  // namespace engine
