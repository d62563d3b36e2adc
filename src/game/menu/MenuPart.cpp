/*
 * Looks up the menu page once at Awake and passes clicks and panel openings on to it. A subclass
 * with its own Awake must call this one, or page() stays null.
 */
#include "game/menu/MenuPart.h"

#include "engine/core/Log.h"
#include "game/menu/MainSceneControl.h"

namespace dragon {

void MenuPart::Awake() {
    page_ = gameObject().getComponent<MainSceneControl>();
    if (!page_)
        engine::Log::error("{}: a menu part needs a MainSceneControl on its object", gameObject().path());
}

void MenuPart::click() {
    if (auto* p = page()) p->click();
}

void MenuPart::openWithClick(const engine::Handle<engine::GameObject>& panel) {
    click();
    if (auto* p = page()) p->openPanel(panel);
}

// Hiding needs no page, so this works without one, just silently.
void MenuPart::closeWithClick(const engine::Handle<engine::GameObject>& panel) {
    click();
    MainSceneControl::show(panel, false);
}

}  // namespace dragon
