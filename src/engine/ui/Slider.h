#pragma once
// A value between minValue and maxValue set by dragging along the slider's rect; reports changes
// through onValueChanged. A fill image shows the value and a handle follows it.
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Slider() = default;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setRange(float minValue, float maxValue);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    SliderDirection direction() const { return direction_; }

    float value() const { return value_; }
    /// Clamps (and rounds for whole numbers); fires onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// Value mapped to 0..1 over the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void setFillImage(Image* img);

    FloatEvent onValueChanged;

    void pointerDown(const Vector2& screenPx) override;
    void pointerDrag(const Vector2& screenPx) override;
    void Awake() override;

private:
    friend struct SliderAccess;
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void dragTo(const Vector2& screenPx);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float value_ = 0;
    Handle<Image> fillImage_;
    Handle<RectPlacement> handle_;
};

}  // namespace engine

ENGINE_UI_NAMED_ENUM(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
