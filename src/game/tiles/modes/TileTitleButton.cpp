/*
 * Turns a click into a return to the title by one of two routes, chosen by whether a Game2
 * instance exists.
 */
#include "game/tiles/modes/TileTitleButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/modes/Game2.h"

namespace Brix {

void TileTitleButton::pointerClick() {
    if (!isInteractable()) return;
    if (Game2* mode = Game2::instance()) {
        mode->BackToTitle();
        return;
    }
    // The time scale is global, so it is put back to 1 before the next scene loads.
    engine::Time::setTimeScale(1);
    engine().loadScene(titleScene);
}

ENGINE_REGISTER(TileTitleButton, "TileTitleButton") {
    t.base<engine::Selectable>();
    t.field("titleScene", &TileTitleButton::titleScene);
}

}  // namespace Brix
