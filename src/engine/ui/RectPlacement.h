#pragma once
// Placement of a UI element inside its parent's rectangle: anchors, pivot, anchored position and
// size delta. The object's Transform stays the source of truth for position, rotation and scale,
// so tweens and game code that move UI objects keep working; anchoredPosition is the local
// position measured from the anchor reference point.
//
// Units: "canvas units" are reference-resolution units (a canvas scales them to pixels). The
// Transform of a UI object holds its pivot in its parent's local canvas units; world coordinates
// under a screen-space canvas are screen pixels (origin lower left, y up).
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;

class RectPlacement : public Component {
public:
    RectPlacement() = default;

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    /// Pivot position relative to the anchor reference point, in the parent's canvas units.
    Vector2 anchoredPosition() const;

    // Each setter keeps anchoredPosition where it was (the rect moves with its anchors).
    void setAnchorMin(const Vector2& v);
    void setAnchorMax(const Vector2& v);
    void setAnchors(const Vector2& min, const Vector2& max);
    void setPivot(const Vector2& v);
    void setSizeDelta(const Vector2& v);
    void setAnchoredPosition(const Vector2& p);

    /// Stretch over the whole parent rect (anchors 0..1, no size delta, centred pivot).
    void stretchToParent();

    /// Rect in the element's local canvas units, relative to its pivot.
    Rect localRect() const;
    /// Final rectangle on screen in pixels (lower-left origin), with the canvas scale and every
    /// Transform scale of the chain applied. Rotation is not included (see UiDrawItem::rotation).
    Rect screenRect() const;
    /// True if the screen point lies inside the rect (rotation and scale respected).
    bool containsScreenPoint(const Vector2& screenPx) const;

    void Awake() override;

    // Internal: brings the Transform in line with anchor changes of the parent chain; the second
    // form is given the parent's rect (the UI system walks trees top-down).
    void sync() const;
    void sync(const Rect& parentRect) const;
    /// Rect relative to the pivot for a given parent rect.
    Rect localRectIn(const Rect& parentRect) const;

private:
    friend struct RectPlacementAccess;
    void ensureInit() const;
    void ensureInit(const Rect& parentRect) const;
    Vector2 currentReference() const;
    Vector2 referenceIn(const Rect& parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 pendingAnchored_{0, 0};  // designer value until the element first syncs

    mutable bool initialised_ = false;
    mutable Vector2 syncedReference_{0, 0};
    mutable const void* syncedParent_ = nullptr;
};

/// Rect of any object in its local canvas units: RectPlacement's rect, a Canvas's full rect, or
/// for a plain object the rect of its parent (plain grouping objects cover their parent).
Rect uiLocalRect(const GameObject& go);
/// Brings the placement of `go` and everything above it up to date (canvas on the screen, anchors
/// after parent changes) before its world placement is read.
void syncUiChain(const GameObject& go);

}  // namespace engine
