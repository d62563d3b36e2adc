/*
 * Stores a panel's alpha and input switches and tells the UI system when one of them really
 * changes. Nothing is pushed down to the elements: effectiveInteractable() walks from an object up
 * to the root each time it is asked, so reparenting or disabling a group counts from the next
 * call.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
void notifyUi(const Component& c, bool layout) {
    if (UiSystem* ui = c.engine().findSystem<UiSystem>()) ui->markChanged(layout);
}

// Walks every active, enabled group from `go` up to the root, without building lists.
template <class F>
void forEachGroup(const GameObject& go, F&& f) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->isActiveAndEnabled())
                f(*g);
}
}  // namespace

void CanvasGroup::setAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    // Compared after clamping, so asking for 1.5 while alpha is already 1 notifies nobody.
    if (a == alpha_) return;
    alpha_ = a;
    notifyUi(*this, false);
}

void CanvasGroup::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    notifyUi(*this, false);
}

void CanvasGroup::setBlocksRaycasts(bool on) {
    if (on == blocksRaycasts_) return;
    blocksRaycasts_ = on;
    // Passes the layout flag, unlike the two setters above, because this changes which elements
    // catch the pointer.
    notifyUi(*this, true);
}

void CanvasGroup::OnEnable() { notifyUi(*this, true); }
void CanvasGroup::OnDisable() { notifyUi(*this, true); }

bool CanvasGroup::effectiveInteractable(const GameObject& go) {
    bool on = true;
    // One non-interactable group anywhere on the path makes the result false, and an object with
    // no enabled group above it or on it stays true.
    forEachGroup(go, [&](const CanvasGroup& g) { on = on && g.interactable_; });
    return on;
}

ENGINE_REGISTER(CanvasGroup, "CanvasGroup") {
    t.property<float>(
        "alpha", [](const CanvasGroup& g) { return g.alpha(); },
        [](CanvasGroup& g, float v) { g.setAlpha(v); });
    t.property<bool>(
        "interactable", [](const CanvasGroup& g) { return g.interactable(); },
        [](CanvasGroup& g, bool v) { g.setInteractable(v); });
    t.property<bool>(
        "blocksRaycasts", [](const CanvasGroup& g) { return g.blocksRaycasts(); },
        [](CanvasGroup& g, bool v) { g.setBlocksRaycasts(v); });
    t.op("SetAlpha", &CanvasGroup::setAlpha);
    t.op("SetInteractable", &CanvasGroup::setInteractable);
}

}  // namespace engine
