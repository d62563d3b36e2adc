/*
 * Hands a click on an interactable button to the current Game2; with no instance, the click does
 * nothing.
 */
#include "game/tiles/modes/PauseButton.h"

#include "engine/core/TypeRegistry.h"
#include "game/tiles/modes/Game2.h"

namespace Brix {

void PauseButton::pointerClick() {
    if (!isInteractable()) return;
    if (Game2* mode = Game2::instance()) mode->Pause();
}

ENGINE_REGISTER(PauseButton, "PauseButton") { t.base<engine::Selectable>(); }

}  // namespace Brix
