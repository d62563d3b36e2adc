/*
 * Flips a stored state on a click, shows it by enabling or disabling the check graphic, and
 * reports it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct ToggleAccess {
    static constexpr auto checkGraphic = &Toggle::checkGraphic_;
};

void Toggle::set(bool on, bool notify) {
    // Nothing is redrawn or reported for an unchanged state.
    if (on == isOn_) return;
    isOn_ = on;
    updateVisuals();
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::setCheckGraphic(Graphic* g) {
    checkGraphic_ = g;
    updateVisuals();
}

void Toggle::updateVisuals() {
    if (Graphic* g = checkGraphic_.get()) g->setEnabled(isOn_);
}

void Toggle::pointerClick() {
    if (!isInteractable()) return;
    set(!isOn_, true);
}

void Toggle::Awake() {
    Selectable::Awake();
    // Brings the graphic in line after loading, since an isOn equal to the default returns early
    // in set.
    updateVisuals();
}

ENGINE_REGISTER(Toggle, "Toggle") {
    t.base<Selectable>();
    t.field("checkGraphic", ToggleAccess::checkGraphic);
    // Loads quietly, so listeners hear no event for the initial state.
    t.property<bool>(
        "isOn", [](const Toggle& x) { return x.isOn(); },
        [](Toggle& x, bool v) { x.setIsOnWithoutNotify(v); });
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.op("SetIsOn", &Toggle::setIsOn);
}

}  // namespace engine
