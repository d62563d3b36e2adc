/*
 * Turns the screen size into a canvas scale and holds a root canvas's Transform at the screen
 * centre with that scale. scaleFactor() feeds both size() and applyScreenPlacement(), so the local
 * rect multiplied by the Transform's scale spans the screen. Enabling places the Transform before
 * the canvas joins the UI system's list, and disabling takes it off again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize) return 1;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // A zero screen or reference size would end in a division by zero or log2(0); scale 1 keeps
    // size() finite.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (expand) return std::min(w / referenceResolution.x, h / referenceResolution.y);
    // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for match 0.5.
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float lw = std::log2(w / referenceResolution.x);
    const float lh = std::log2(h / referenceResolution.y);
    // With a 1280x720 reference, a 2560x720 screen gives lw = 1 and lh = 0, so match 0.5 yields
    // 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Rect Canvas::localRect() const {
    const Vector2 s = size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

bool Canvas::isRootCanvas() const {
    for (const Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::applyScreenPlacement() {
    if (!isRootCanvas()) return;
    Transform& t = transform();
    const float s = scaleFactor();
    const Vector3 centre{Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f};
    // Only write what differs: every write bumps the transform versions the UI watches.
    if (t.parent()) {
        // Under a parent the centre is compared in world space, because the parent's own offset
        // would shift a local position.
        if (t.position() != centre) t.setPosition(centre);
    } else if (t.localPosition() != centre) {
        t.setLocalPosition(centre);
    }
    if (t.localScale() != Vector3{s, s, 1}) t.setLocalScale({s, s, 1});
    if (t.localRotation() != identityRotation()) t.setLocalRotation(identityRotation());
}

void Canvas::OnEnable() {
    applyScreenPlacement();
    engine().system<UiSystem>().addCanvas(*this);
}

void Canvas::OnDisable() {
    // With no UI system found there is no list to leave, so nothing happens.
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

ENGINE_REGISTER(Canvas, "Canvas") {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("expand", &Canvas::expand);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
