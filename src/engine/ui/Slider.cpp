/*
 * Turns pointer positions into a value inside a range and shows that value through a fill image
 * and a handle. A press or drag becomes a fraction of the slider's screen rect, then a value,
 * which is clamped, stored, drawn and reported, in that order. Scene data bypasses this path and
 * writes the raw fields, so the value may lie outside the range until Awake has run.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_UI_NAMED_ENUM_CODEC(SliderDirection)

// Scene data writes the raw fields; Awake clamps once the whole range is known, whatever order
// the data used.
struct SliderAccess {
    static constexpr auto fillImage = &Slider::fillImage_;
    static constexpr auto handle = &Slider::handle_;
    static void setMin(Slider& s, float v) { s.minValue_ = v; }
    static void setMax(Slider& s, float v) { s.maxValue_ = v; }
    static void setWhole(Slider& s, bool v) { s.wholeNumbers_ = v; }
    static void setDirection(Slider& s, SliderDirection v) { s.direction_ = v; }
    static void setRaw(Slider& s, float v) { s.value_ = v; }
};

// Accepts the ends either way round, since std::clamp needs its low bound first. With whole
// numbers on a range of 0 to 2.6, the value 2.6 rounds to 3 and the last clamp brings it back to
// 2.6.
float Slider::clampValue(float v) const {
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    // Rounding may step past a fractional end of the range.
    return std::clamp(v, lo, hi);
}

void Slider::set(float v, bool notify) {
    const float nv = clampValue(v);
    // Lets a listener write the same value back without an endless round of events.
    if (nv == value_) return;
    value_ = nv;
    // Drawn before the event, so listeners find the fill and handle already in place.
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    // A range change re-clamps quietly, as a designer editing the range would expect.
    set(value_, false);
    // set returns early when the value itself survives, yet its share of the range changes: 5 is
    // 0.5 of 0..10 but 0.25 of 0..20.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: 7.5 between 10 and 0 gives -2.5 /
    // -10 = 0.25.
    if (maxValue_ == minValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setFillImage(Image* img) {
    fillImage_ = img;
    updateVisuals();
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const bool reversed =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    if (Image* img = fillImage_.get()) {
        img->setFillMethod(horizontal ? FillMethod::Horizontal : FillMethod::Vertical);
        img->setFillOrigin(reversed ? FillOrigin::Origin1 : FillOrigin::Origin0);
        img->setFillAmount(t);
    }
    if (RectPlacement* h = handle_.get()) {
        const float at = reversed ? 1 - t : t;
        // Only the anchors along the slide axis move; the other axis keeps its current anchors.
        Vector2 mn = h->anchorMin(), mx = h->anchorMax();
        if (horizontal)
            mn.x = mx.x = at;
        else
            mn.y = mx.y = at;
        h->setAnchors(mn, mx);
    }
}

void Slider::dragTo(const Vector2& screenPx) {
    const RectPlacement* rp = getComponent<RectPlacement>();
    const Rect r = rp ? rp->screenRect() : Rect{};
    const bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const float len = horizontal ? r.width : r.height;
    // Without a placement or with a flat rect there is no length to measure against, so the value
    // stays.
    if (len <= 0) return;
    // With r.x 100 and width 200, a pointer at 150 gives 0.25, or 0.75 for RightToLeft. Points
    // beyond the ends are clamped in setNormalizedValue.
    float t = horizontal ? (screenPx.x - r.x) / len : (screenPx.y - r.y) / len;
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::pointerDown(const Vector2& screenPx) {
    if (isInteractable()) dragTo(screenPx);
}

void Slider::pointerDrag(const Vector2& screenPx) {
    if (isInteractable()) dragTo(screenPx);
}

void Slider::Awake() {
    Selectable::Awake();
    set(value_, false);
    // Needed even after set, which skips the visuals when the loaded value was already in range.
    updateVisuals();
}

ENGINE_REGISTER(Slider, "Slider") {
    t.base<Selectable>();
    t.property<float>(
        "minValue", [](const Slider& s) { return s.minValue(); }, SliderAccess::setMin);
    t.property<float>(
        "maxValue", [](const Slider& s) { return s.maxValue(); }, SliderAccess::setMax);
    t.property<bool>(
        "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); }, SliderAccess::setWhole);
    t.property<SliderDirection>(
        "direction", [](const Slider& s) { return s.direction(); }, SliderAccess::setDirection);
    t.property<float>(
        "value", [](const Slider& s) { return s.value(); }, SliderAccess::setRaw);
    t.field("fillImage", SliderAccess::fillImage);
    t.field("handle", SliderAccess::handle);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("SetValue", &Slider::setValue);
}

}  // namespace engine
