/*
 * Keeps the interactable, pressed and hovered flags of a control and turns them into one tint on
 * its target graphic. The UI system sets pressed and hovered from pointer events, and applyTint
 * picks the colour afresh after each change. The flag setters also notify the UI system, because
 * its draw items hold copies of these flags. Awake finds a graphic on the same object when the
 * data named none.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    if (!on) {
        // Without this, a control switched off under the pointer would come back still looking
        // pressed or hovered.
        pressed_ = false;
        hovered_ = false;
    }
    applyTint();
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->markChanged(false);
}

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::effectiveInteractable(gameObject());
}

void Selectable::setTargetGraphic(Graphic* g) {
    // The UI system multiplies a graphic's colour by its tint, so white gives the old graphic its
    // own colour back.
    if (Graphic* old = targetGraphic_.get(); old && old != g) old->setTint(Color::white());
    targetGraphic_ = g;
    applyTint();
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    applyTint();
}

void Selectable::applyTint() const {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    // The order decides: disabled beats pressed and pressed beats hovered, so a button held under
    // the mouse shows the pressed colour.
    const Color& c = !isInteractable() ? colors_.disabled
                     : pressed_        ? colors_.pressed
                     : hovered_        ? colors_.highlighted
                                       : colors_.normal;
    g->setTint(c);
}

void Selectable::setHovered(bool on) {
    if (on == hovered_) return;
    hovered_ = on;
    applyTint();
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->markChanged(false);
}

void Selectable::setPressed(bool on) {
    if (on == pressed_) return;
    pressed_ = on;
    applyTint();
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->markChanged(false);
}

void Selectable::pointerDown(const Vector2&) {}
void Selectable::pointerDrag(const Vector2&) {}
void Selectable::pointerUp(const Vector2&) {}

void Selectable::Awake() {
    // A handle set by scene data wins; only an empty one falls back to the object's own Graphic.
    if (!targetGraphic_) targetGraphic_ = getComponent<Graphic>();
    applyTint();
}

void Selectable::OnEnable() { applyTint(); }

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    // isActiveAndEnabled is already false here, so this shows the disabled tint if the graphic
    // stays visible (a disabled button on an active panel).
    applyTint();
}

struct SelectableAccess {
    static constexpr auto targetGraphic = &Selectable::targetGraphic_;
};

namespace {
template <Color ColorBlock::*M>
void registerColor(TypeBuilder<Selectable>& t, const char* name) {
    t.property<Color>(
        name, [](const Selectable& s) { return s.colors().*M; },
        [](Selectable& s, Color c) {
            // Changes one member in a copy of the block and writes it back through setColors, so
            // the tint follows at once.
            ColorBlock b = s.colors();
            b.*M = c;
            s.setColors(b);
        });
}
}  // namespace

ENGINE_REGISTER(Selectable, "Selectable") {
    t.property<bool>(
        "interactable", [](const Selectable& s) { return s.interactable(); },
        [](Selectable& s, bool v) { s.setInteractable(v); });
    t.field("targetGraphic", SelectableAccess::targetGraphic);
    registerColor<&ColorBlock::normal>(t, "normalColor");
    registerColor<&ColorBlock::highlighted>(t, "highlightedColor");
    registerColor<&ColorBlock::pressed>(t, "pressedColor");
    registerColor<&ColorBlock::disabled>(t, "disabledColor");
    t.op("SetInteractable", &Selectable::setInteractable);
}

}  // namespace engine
