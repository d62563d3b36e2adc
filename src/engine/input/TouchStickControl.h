#pragma once
// An on-screen stick. Its centre is the middle of its rectangle; the knob follows the holding
// finger but stays within `radius` of the centre, and the stick's value is the knob's offset over
// the radius (length at most 1).
#include "engine/input/TouchControl.h"

namespace engine {

class TouchStickControl final : public TouchControl {
public:
    TouchStickControl() { control = DeviceControl::LeftStick; }

    /// Reach of the knob as a fraction of the screen height; on a touch screen kept between 6 and
    /// 8 mm (a stick of 12 to 16 mm).
    float radius = 0.1f;
    static constexpr float kMinRadiusMm = 6, kMaxRadiusMm = 8;

    Vector2 value() const { return value_; }
    /// Centre and knob in pixels.
    Vector2 center() const;
    Vector2 knobPosition() const;
    float radiusPixels() const;

protected:
    void follow(const Touch& t) override;
    void letGo() override { value_ = Vector2(0); }

private:
    Vector2 value_{0};
};

}  // namespace engine
