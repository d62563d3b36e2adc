/*
 * Lets a click on an interactable button restart the current Game2; with no instance, nothing
 * happens.
 */
#include "game/tiles/modes/RestartButton.h"

#include "engine/core/TypeRegistry.h"
#include "game/tiles/modes/Game2.h"

namespace Brix {

void RestartButton::pointerClick() {
    if (!isInteractable()) return;
    if (Game2* mode = Game2::instance()) mode->RestartGame();
}

ENGINE_REGISTER(RestartButton, "RestartButton") { t.base<engine::Selectable>(); }

}  // namespace Brix
