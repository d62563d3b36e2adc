/*
 * Places a UI element relative to its parent's rect through anchors, pivot and size, and writes
 * the result to the Transform's local position. Sizes are computed on demand by recursing up to
 * the root canvas, while positions are stored: syncedReference_ remembers the anchor point the
 * Transform was last placed against, and sync() moves the element by however far that point has
 * since shifted. Until the first initialisation, setters only store their values. Screen queries
 * sync the whole chain of ancestors first.
 */
#include "engine/ui/RectPlacement.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

void notifyUi(const Component& c) {
    if (UiSystem* ui = c.engine().findSystem<UiSystem>()) ui->markChanged();
}

Rect parentRectOf(const GameObject& go) {
    const Transform* p = go.transform().parent();
    // An object without a parent gets a default Rect, which ends the recursion through
    // uiLocalRect().
    return p ? uiLocalRect(p->gameObject()) : Rect{};
}

}  // namespace

Rect uiLocalRect(const GameObject& go) {
    if (const auto* rp = go.getComponent<RectPlacement>()) return rp->localRect();
    // A nested canvas does not match here and falls through to its parent's rect, like a plain
    // grouping object.
    if (const auto* c = go.getComponent<Canvas>(); c && c->isRootCanvas()) return c->localRect();
    // A plain grouping object covers its parent, whatever its parent's pivot.
    return parentRectOf(go);
}

Rect RectPlacement::localRectIn(const Rect& p) const {
    // The anchors take a share of the parent and sizeDelta is added on top: a 400 wide parent,
    // anchors 0 to 1 and sizeDelta -20 give 380. With pivot 0.5 the rect then starts at x = -190,
    // since the local origin is the pivot.
    const Vector2 sz = Vector2{p.width, p.height} * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * sz.x, -pivot_.y * sz.y, sz.x, sz.y};
}

Rect RectPlacement::localRect() const { return localRectIn(parentRectOf(gameObject())); }

Vector2 RectPlacement::referenceIn(const Rect& p) const {
    const Vector2 lo{p.x, p.y};
    const Vector2 ps{p.width, p.height};
    const Vector2 amin = lo + ps * anchorMin_;
    const Vector2 amax = lo + ps * anchorMax_;
    // The pivot picks a point between the two anchors: for a parent from -200 to 200, anchors 0.25
    // and 0.75 lie at -100 and 100, and pivot 0 selects -100.
    return amin + (amax - amin) * pivot_;
}

Vector2 RectPlacement::currentReference() const { return referenceIn(parentRectOf(gameObject())); }

void RectPlacement::ensureInit(const Rect& parentRect) const {
    if (initialised_) return;
    // Runs once per component. From here on the Transform holds the position, and pendingAnchored_
    // is no longer read.
    initialised_ = true;
    Transform& t = transform();
    syncedParent_ = t.parent();
    syncedReference_ = referenceIn(parentRect);
    const Vector3 lp = t.localPosition();
    const Vector2 want = syncedReference_ + pendingAnchored_;
    // Replaces x and y with the anchored position but keeps z; the check avoids a needless
    // Transform write.
    if (lp.x != want.x || lp.y != want.y) t.setLocalPosition({want.x, want.y, lp.z});
}

void RectPlacement::ensureInit() const {
    if (!initialised_) ensureInit(parentRectOf(gameObject()));
}

void RectPlacement::sync() const { sync(parentRectOf(gameObject())); }

void RectPlacement::sync(const Rect& parentRect) const {
    if (!initialised_) {
        ensureInit(parentRect);
        return;
    }
    Transform& t = transform();
    const Vector2 ref = referenceIn(parentRect);
    if (t.parent() != syncedParent_) {
        // Reparented: the Transform keeps what the caller gave it; anchoredPosition follows.
        syncedParent_ = t.parent();
        // Taking the new reference without moving means that the next sync() sees no shift to
        // apply.
        syncedReference_ = ref;
        return;
    }
    if (ref == syncedReference_) return;
    // The parent's rect changed (screen size, parent size or anchors): move with the anchors.
    const Vector3 lp = t.localPosition();
    // Example: the right edge of a centred parent moves from 200 to 300, so an element anchored
    // there at local x 180 goes to 280 and its anchored position stays -20.
    const Vector2 d = ref - syncedReference_;
    syncedReference_ = ref;
    t.setLocalPosition({lp.x + d.x, lp.y + d.y, lp.z});
}

Vector2 RectPlacement::anchoredPosition() const {
    if (!initialised_) return pendingAnchored_;
    // Without this, a parent resized since the last sync would leave both the local position and
    // the reference outdated.
    sync();
    const Vector3 lp = transform().localPosition();
    return Vector2{lp.x, lp.y} - syncedReference_;
}

void RectPlacement::setAnchoredPosition(const Vector2& p) {
    if (!initialised_) {
        pendingAnchored_ = p;
        return;
    }
    // Brings syncedReference_ up to date first, because the target is measured from it.
    sync();
    Transform& t = transform();
    const Vector3 lp = t.localPosition();
    const Vector2 want = syncedReference_ + p;
    if (lp.x != want.x || lp.y != want.y) t.setLocalPosition({want.x, want.y, lp.z});
}

// Anchor, pivot and size changes keep the anchored position, as a designer expects when editing
// a rect: the element moves with its new anchors.
#define RECT_CHANGE(body)                          \
    do {                                           \
        if (!initialised_) {                       \
            body;                                  \
        } else {                                   \
            const Vector2 ap = anchoredPosition(); \
            body;                                  \
            syncedReference_ = currentReference(); \
            setAnchoredPosition(ap);               \
        }                                          \
        notifyUi(*this);                           \
    } while (0)

void RectPlacement::setAnchorMin(const Vector2& v) { RECT_CHANGE(anchorMin_ = v); }
void RectPlacement::setAnchorMax(const Vector2& v) { RECT_CHANGE(anchorMax_ = v); }
// Both anchors change in one step, so the element is repositioned and the UI notified once, not
// twice. As in the other setters, the anchored position is read before the change and restored
// against the new reference.
void RectPlacement::setAnchors(const Vector2& mn, const Vector2& mx) {
    RECT_CHANGE(anchorMin_ = mn; anchorMax_ = mx);
}
void RectPlacement::setPivot(const Vector2& v) { RECT_CHANGE(pivot_ = v); }
void RectPlacement::setSizeDelta(const Vector2& v) { RECT_CHANGE(sizeDelta_ = v); }

#undef RECT_CHANGE

void RectPlacement::stretchToParent() {
    setAnchors({0, 0}, {1, 1});
    setPivot({0.5f, 0.5f});
    setSizeDelta({0, 0});
    // Comes last because the setters before it preserve the old anchored position, which would
    // leave the stretched rect off centre.
    setAnchoredPosition({0, 0});
}

void syncUiChain(const GameObject& go) {
    // Recurses before doing its own work, so ancestors are placed first; a root canvas under a
    // parent compares world positions, which depend on the Transforms above it.
    if (const Transform* p = go.transform().parent()) syncUiChain(p->gameObject());
    if (auto* c = go.getComponent<Canvas>(); c && c->isActiveAndEnabled()) c->applyScreenPlacement();
    if (const auto* rp = go.getComponent<RectPlacement>()) rp->sync();
}

Rect RectPlacement::screenRect() const {
    // Must precede reading the world position and scale, which would otherwise reflect an earlier
    // screen or parent size.
    syncUiChain(gameObject());
    const Transform& t = transform();
    const Vector3 pos = t.position();
    const Vector3 s = t.lossyScale();
    const Rect lr = localRect();
    Rect r{pos.x + lr.x * s.x, pos.y + lr.y * s.y, lr.width * s.x, lr.height * s.y};
    // Mirrored scales give negative sizes; the rect is normalised so that x and y are its lowest
    // corner.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

bool RectPlacement::containsScreenPoint(const Vector2& screenPx) const {
    syncUiChain(gameObject());
    const Vector3 s = transform().lossyScale();
    if (s.x == 0 || s.y == 0) return false;  // scaled to nothing (a pop-in tween at its start)
    // The point is tested in local space against localRect(), using the element's own z so that it
    // lies at the same depth.
    const Vector3 local =
        transform().inverseTransformPoint({screenPx.x, screenPx.y, transform().position().z});
    // Scales that are tiny but not zero can still overflow the inverse, and such a point counts as
    // a miss.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    return localRect().contains({local.x, local.y});
}

// Applies the anchored position stored so far; if a sync already initialised the element, this
// does nothing.
void RectPlacement::Awake() { ensureInit(); }

ENGINE_REGISTER(RectPlacement, "RectPlacement") {
    using RP = RectPlacement;
    t.property<Vector2>(
        "anchorMin", [](const RP& r) { return r.anchorMin(); }, [](RP& r, Vector2 v) { r.setAnchorMin(v); });
    t.property<Vector2>(
        "anchorMax", [](const RP& r) { return r.anchorMax(); }, [](RP& r, Vector2 v) { r.setAnchorMax(v); });
    t.property<Vector2>(
        "pivot", [](const RP& r) { return r.pivot(); }, [](RP& r, Vector2 v) { r.setPivot(v); });
    t.property<Vector2>(
        "sizeDelta", [](const RP& r) { return r.sizeDelta(); }, [](RP& r, Vector2 v) { r.setSizeDelta(v); });
    t.property<Vector2>(
        "anchoredPosition", [](const RP& r) { return r.anchoredPosition(); },
        [](RP& r, Vector2 v) { r.setAnchoredPosition(v); });
    t.op("StretchToParent", &RP::stretchToParent);
}

}  // namespace engine
