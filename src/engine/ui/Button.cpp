/*
 * Turns a pointer click or the Press operation into an onClick invocation, unless the button is
 * not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Button::pointerClick() {
    if (!isInteractable()) return;
    onClick.invoke();
}

ENGINE_REGISTER(Button, "Button") {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
    t.op("Press", &Button::pointerClick);
}

}  // namespace engine
