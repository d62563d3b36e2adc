/*
 * Keeps the colour, tint and pointer flag common to drawn elements and reports real changes to the
 * UI system. Colour and tint changes ask for a plain update, while the pointer flag and enabling,
 * disabling or destroying also flag the layout. screenRect() defers to a RectPlacement when the
 * object has one and otherwise works from the nearest rect above.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Graphic::markChanged(bool layout) const {
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->markChanged(layout);
}

void Graphic::setColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    markChanged();
}

// Goes through setColor(), so the equality check and the notification apply here too; the value is
// not clamped.
void Graphic::setAlpha(float a) {
    Color c = color_;
    c.a = a;
    setColor(c);
}

void Graphic::setTint(const Color& c) {
    if (c == tint_) return;
    tint_ = c;
    markChanged();
}

void Graphic::setRaycastTarget(bool on) {
    if (on == raycastTarget_) return;
    raycastTarget_ = on;
    markChanged(true);
}

RectPlacement* Graphic::placement() const { return getComponent<RectPlacement>(); }

Rect Graphic::screenRect() const {
    if (RectPlacement* rp = placement()) return rp->screenRect();
    // A plain object covers its parent's rect (see uiLocalRect), placed by its own Transform.
    syncUiChain(gameObject());
    const Transform& t = transform();
    const Rect lr = uiLocalRect(gameObject());
    const Vector3 pos = t.position();
    const Vector3 s = t.lossyScale();
    Rect r{pos.x + lr.x * s.x, pos.y + lr.y * s.y, lr.width * s.x, lr.height * s.y};
    // A negative scale mirrors the rect; it is turned back to a positive size, so x 100 with width
    // -40 becomes x 60 with width 40.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

void Graphic::OnEnable() { markChanged(true); }
void Graphic::OnDisable() { markChanged(true); }
void Graphic::OnDestroy() { markChanged(true); }

ENGINE_REGISTER(Graphic, "Graphic") {
    t.property<Color>(
        "color", [](const Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.setColor(c); });
    t.property<bool>(
        "raycastTarget", [](const Graphic& g) { return g.raycastTarget(); },
        [](Graphic& g, bool v) { g.setRaycastTarget(v); });
    t.op("SetAlpha", &Graphic::setAlpha);
}

}  // namespace engine
