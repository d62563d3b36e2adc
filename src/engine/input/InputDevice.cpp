/*
 * Merges touch, controller and keyboard input into one stick and four buttons, and reads and
 * writes control names for saved data. Each update compares the new held state with the previous
 * one to find edges, so it must run exactly once per frame.
 */
#include "engine/input/InputDevice.h"

#include "engine/core/FieldCodec.h"
#include "engine/input/InputSystem.h"

namespace engine {

void FieldCodec<DeviceControl>::read(const nlohmann::json& j, DeviceControl& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // Checked at 64 bits before the cast, so a huge number cannot wrap into a valid control; 0
        // to 4 pass.
        if (v < 0 || v >= static_cast<int64_t>(kDeviceControlNames.size()))
            ctx.fail("control number out of range");
        out = static_cast<DeviceControl>(v);
        return;
    }
    if (j.is_string())
        for (size_t i = 0; i < kDeviceControlNames.size(); ++i)
            if (kDeviceControlNames[i] == j.get<std::string>()) {
                out = static_cast<DeviceControl>(i);
                return;
            }
    ctx.fail("expected one of LeftStick, Action1, Action2, Action3, Action4");
}

nlohmann::json FieldCodec<DeviceControl>::write(DeviceControl v, SaveContext&) {
    return std::string(kDeviceControlNames[static_cast<size_t>(v)]);
}

void ButtonControl::update(bool held, bool tapped) {
    const bool was = pressed_;
    const bool quick = tapped && !held;
    pressed_ = held;
    // A quick tap from rest sets down and up together while pressed stays false. If the button was
    // already pressed and is now let go, only up is set, even with a tap.
    down_ = !was && (held || quick);
    up_ = (was && !held) || (quick && !was);
}

const ButtonControl& InputDevice::action(int number) const {
    static const ButtonControl never;
    return number >= 1 && number <= 4 ? actions_[number - 1] : never;
}

KeyCode InputDevice::actionKey(int number) const {
    return number >= 1 && number <= 4 ? keys_[number - 1] : KeyCode::None;
}

void InputDevice::update(const Frame& f) {
    // The first source that is in use steers: a finger on the screen, then the controller, then keys.
    const bool padHeld = glm::length(f.padStick) > kStickDeadZone;
    Vector2 v(0);
    if (f.touchStickHeld)
        v = f.touchStick;
    else if (padHeld)
        v = f.padStick;
    else if (f.keyStickHeld)
        v = f.keyStick;
    stick_.value_ = v;
    // Any source keeps the stick pressed, so passing from finger to controller without a gap gives
    // no edges. A key tapped between frames gives edges but adds no direction.
    stick_.update(f.touchStickHeld || padHeld || f.keyStickHeld, f.keyStickTapped);
    for (int i = 0; i < 4; ++i)
        actions_[i].update(f.touchHeld[i] || f.padHeld[i] || f.keyHeld[i], f.padTapped[i] || f.keyTapped[i]);
}

const InputDevice& InputManager::activeDevice() {
    static const InputDevice idle;
    InputSystem* s = InputSystem::current();
    return s ? s->device() : idle;
}

}  // namespace engine
