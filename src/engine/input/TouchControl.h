#pragma once
// An on-screen control: a rectangle of the screen that a finger presses, driving one control of
// the input device. Only a touch that begins inside the rectangle presses it; that finger keeps it
// pressed, wherever it moves, until it lifts. A control that is switched off, on an inactive
// object, or silenced by the TouchManager gives no input and lets go of its finger.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputState.h"

namespace engine {

class TouchControl : public Component {
public:
    /// Placement relative to the screen: 0..1 of its width and height, from the lower left.
    Rect rect{0, 0, 0.2f, 0.2f};
    DeviceControl control = DeviceControl::Action1;
    /// What the button does, drawn on it ("FIRE"); empty shows the action's number.
    std::string label;
    /// Fill colour of the drawn button.
    Color color{1, 1, 1, 1};

    /// The rectangle in pixels for the current screen size (on a touch screen, at its physical size).
    Rect pixelRect() const;
    /// A finger holds the control.
    bool isPressed() const { return finger_ >= 0; }
    int fingerId() const { return finger_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    TouchControl() = default;
    /// The designed rectangle in pixels as a finger meets it; as designed by default.
    virtual Rect physical(const Rect& designed) const { return designed; }
    /// The holding finger, every frame while it stays down (also on the frame it touched down).
    virtual void follow(const Touch&) {}
    virtual void letGo() {}

private:
    friend class InputSystem;
    void press(const Touch& t);
    void release();
    int finger_ = -1;
    ListSlot systemSlot_;
};

}  // namespace engine
