#pragma once
// A screen-space overlay canvas: the root of a UI tree. Its Transform is kept at the screen centre
// with the canvas scale, so world positions below it are screen pixels.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas : public Component {
public:
    Canvas() = default;

    /// Layout size the designer worked at; the canvas scales it to the screen.
    Vector2 referenceResolution{1280, 720};
    /// Scale with the screen size (true) or keep one canvas unit per pixel (false).
    bool scaleWithScreenSize = true;
    /// 0 matches the width, 1 the height, in between blends them (logarithmically).
    float matchWidthOrHeight = 0;
    /// Instead of matching: the whole reference resolution always fits on screen, and a longer or
    /// taller screen than the reference's shape adds room at the sides or at the top and bottom.
    /// Phones from 4:3 to 20:9 then never squeeze a layout made at 16:9.
    bool expand = false;
    /// Canvases draw in ascending order; the same order keeps their enabling order. A negative
    /// order makes a backdrop: it draws before every camera's view, so the 3D world stands in
    /// front of it (a menu's sky behind a model); those cameras then clear only depth.
    int sortingOrder = 0;

    /// Pixels per canvas unit for the current screen.
    float scaleFactor() const;
    /// Canvas size in canvas units (the screen size divided by the scale factor).
    Vector2 size() const;
    /// Rect in the canvas's local units (centred on its Transform).
    Rect localRect() const;
    /// True for a canvas with no Canvas above it (nested canvases draw as part of their root).
    bool isRootCanvas() const;

    /// Places the Transform at the screen centre with the canvas scale (done by the UI system
    /// each frame; exposed for code that needs it right away).
    void applyScreenPlacement();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    ListSlot systemSlot_;
    // What the UI system drew it with, to see a designer field change.
    int seenOrder_ = 0;
    float seenScale_ = 0;
};

}  // namespace engine
