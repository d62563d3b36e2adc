/*
 * Holds what an image looks like and how far it is filled. Each setter first brings its value into
 * range where it has one, then returns early if nothing changed, and otherwise asks for a redraw
 * without flagging the layout, since none of these values moves the element. filledScreenRect()
 * cuts the inherited screen rect down for linear fills.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_UI_NAMED_ENUM_CODEC(ImageShape)
ENGINE_UI_NAMED_ENUM_CODEC(FillMethod)
ENGINE_UI_NAMED_ENUM_CODEC(FillOrigin)

void Image::setShape(ImageShape s) {
    if (s == shape_) return;
    shape_ = s;
    markChanged();
}

void Image::setCornerRadius(float r) {
    // Negative radii become 0 before the comparison, so setting -5 on a square corner changes
    // nothing.
    r = std::max(0.0f, r);
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    markChanged();
}

void Image::setSprite(std::string name) {
    if (name == sprite_) return;
    sprite_ = std::move(name);
    markChanged();
}

void Image::setFillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    markChanged();
}

void Image::setFillAmount(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Tests the clamped value, so a caller that keeps pushing past 1 causes no further redraws
    // once the image is full.
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    markChanged();
}

void Image::setFillOrigin(FillOrigin o) {
    if (o == fillOrigin_) return;
    fillOrigin_ = o;
    markChanged();
}

void Image::setFillClockwise(bool on) {
    if (on == fillClockwise_) return;
    fillClockwise_ = on;
    markChanged();
}

Rect Image::filledScreenRect() const {
    Rect r = screenRect();
    // Linear fills know two ends only: Origin2 and Origin3 behave like Origin0 here.
    const bool fromFar = fillOrigin_ == FillOrigin::Origin1;
    if (fillMethod_ == FillMethod::Horizontal) {
        const float w = r.width * fillAmount_;
        // The far end stays fixed while the near edge moves: x 100, width 200 and amount 0.25 give
        // w = 50 and x = 250.
        if (fromFar) r.x += r.width - w;
        r.width = w;
    } else if (fillMethod_ == FillMethod::Vertical) {
        const float h = r.height * fillAmount_;
        // Origin1 is the top, so y is the bottom edge and is raised by the unfilled height.
        if (fromFar) r.y += r.height - h;
        r.height = h;
    }
    // None and Radial360 arrive here with the full rect, whatever the fill amount is.
    return r;
}

ENGINE_REGISTER(Image, "Image") {
    t.base<Graphic>();
    t.property<ImageShape>(
        "shape", [](const Image& i) { return i.shape(); }, [](Image& i, ImageShape v) { i.setShape(v); });
    t.property<float>(
        "cornerRadius", [](const Image& i) { return i.cornerRadius(); },
        [](Image& i, float v) { i.setCornerRadius(v); });
    t.property<std::string>(
        "sprite", [](const Image& i) { return i.sprite(); },
        [](Image& i, std::string v) { i.setSprite(std::move(v)); });
    t.property<FillMethod>(
        "fillMethod", [](const Image& i) { return i.fillMethod(); },
        [](Image& i, FillMethod v) { i.setFillMethod(v); });
    t.property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); },
        [](Image& i, float v) { i.setFillAmount(v); });
    t.property<FillOrigin>(
        "fillOrigin", [](const Image& i) { return i.fillOrigin(); },
        [](Image& i, FillOrigin v) { i.setFillOrigin(v); });
    t.property<bool>(
        "fillClockwise", [](const Image& i) { return i.fillClockwise(); },
        [](Image& i, bool v) { i.setFillClockwise(v); });
    t.op("SetFillAmount", &Image::setFillAmount);
}

}  // namespace engine
