#pragma once
// Input for the running engine. At the start of every frame it takes the frame's state from the
// input source, lets the on-screen controls follow their fingers, updates the input device and
// the virtual axes; everything read during the frame then stays the same until the next one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/core/System.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

namespace engine {

class Engine;
class TouchControl;

class InputSystem final : public System {
public:
    explicit InputSystem(Engine& engine);
    /// Before every other system's frame start.
    int order() const override { return -1000; }
    void beginFrame() override;
    void sceneChanged() override;

    /// The running engine's (made on first use); null when no engine runs.
    static InputSystem* current();

    InputSource& source() { return source_; }
    /// This frame's raw state.
    const InputState& state() const { return state_; }
    const InputDevice& device() const { return device_; }
    InputDevice& device() { return device_; }

    /// Named virtual axes: "Horizontal" and "Vertical" (arrows, W/A/S/D and the device stick),
    /// "Mouse X" and "Mouse Y" (mouse movement). Keys ease towards their value by `sensitivity`
    /// per second and back to 0 by `gravity` per second; a stick gives its value directly.
    float axis(std::string_view name);
    /// Without easing: -1, 0 or 1 for keys, the value for a stick.
    float axisRaw(std::string_view name);
    /// Named virtual buttons: "Fire1" (Ctrl, left mouse, action 1), "Fire2" (Alt, right mouse,
    /// action 2), "Fire3" (Shift, middle mouse, action 3), "Jump" (Space, action 4), "Submit"
    /// (Return) and "Cancel" (Escape).
    bool button(std::string_view name);
    bool buttonDown(std::string_view name);
    bool buttonUp(std::string_view name);

    bool touchControlsEnabled() const { return controlsEnabled_; }
    void setTouchControlsEnabled(bool on) { controlsEnabled_ = on; }
    /// Enabled on-screen controls (for the front end to draw).
    const std::vector<TouchControl*>& touchControls();
    /// Controls switched off while their object was active: they give no input but are still drawn
    /// while that object stays active.
    const std::vector<TouchControl*>& switchedOffControls() const { return switchedOff_; }

    // On-screen controls sign themselves in and out from OnEnable and OnDisable.
    void add(TouchControl& c);
    void remove(TouchControl& c);
    void addSwitchedOff(TouchControl& c);
    void removeSwitchedOff(TouchControl& c);

private:
    enum class AxisSource { Keys, StickX, StickY, MouseX, MouseY };
    struct Axis {
        std::string name;
        AxisSource source;
        KeyCode negative = KeyCode::None, positive = KeyCode::None;
        KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
        float gravity = 3, sensitivity = 3;
        float value = 0, raw = 0;
    };
    struct Button {
        std::string name;
        KeyCode key = KeyCode::None, altKey = KeyCode::None;
        int mouse = -1;
        int action = 0;  // device action 1..4, 0 for none
    };
    void updateTouchControls();
    void updateDevice();
    void updateAxes(float dt);
    const Button* findButton(std::string_view name);
    void unknown(std::string_view what, std::string_view name);

    Engine& engine_;
    InputSource source_;
    InputState state_;
    InputDevice device_;
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    SlotList<TouchControl> controls_;  // null where one was switched off this frame
    std::vector<TouchControl*> switchedOff_;
    Vector2 axisStick_{0};  // the device stick without the keys, which the key axes ease themselves
    bool controlsEnabled_ = true;
    std::vector<std::string> reported_;  // unknown names already logged
};

}  // namespace engine
