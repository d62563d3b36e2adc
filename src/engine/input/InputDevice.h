#pragma once
// The game's controller: a left stick and four action buttons, fed at the start of each frame by
// the on-screen touch controls, a game controller and the keyboard together. Edges (wasPressed,
// wasReleased) hold for exactly the frame in which they happened.
#include <array>
#include <string_view>

#include "engine/core/FieldKinds.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

enum class DeviceControl { LeftStick, Action1, Action2, Action3, Action4 };

inline constexpr std::array<std::string_view, 5> kDeviceControlNames = {"LeftStick", "Action1", "Action2",
                                                                        "Action3", "Action4"};

template <>
struct FieldCodec<DeviceControl> {
    static void read(const nlohmann::json& j, DeviceControl& out, LoadContext& ctx);
    static nlohmann::json write(DeviceControl v, SaveContext&);
};

class ButtonControl {
public:
    bool isPressed() const { return pressed_; }
    /// Went down this frame.
    bool wasPressed() const { return down_; }
    /// Went up this frame.
    bool wasReleased() const { return up_; }

private:
    friend class InputDevice;
    /// `held`: something holds it now; `tapped`: something pressed and let go since the last frame.
    void update(bool held, bool tapped);
    bool pressed_ = false, down_ = false, up_ = false;
};

/// A stick counts as pressed while a finger is on it, or while it is pushed off centre.
class StickControl : public ButtonControl {
public:
    float x() const { return value_.x; }
    float y() const { return value_.y; }
    Vector2 value() const { return value_; }

private:
    friend class InputDevice;
    Vector2 value_{0};
};

class InputDevice {
public:
    /// A game controller stick pushed less than this far counts as at rest.
    static constexpr float kStickDeadZone = 0.19f;

    const StickControl& leftStick() const { return stick_; }
    /// Action buttons 1..4 (anything else gives a button that is never pressed).
    const ButtonControl& action(int number) const;
    const ButtonControl& action1() const { return actions_[0]; }
    const ButtonControl& action2() const { return actions_[1]; }
    const ButtonControl& action3() const { return actions_[2]; }

    /// The desktop key of action button 1..4: J, K, L and I.
    KeyCode actionKey(int number) const;

    /// One frame: what the touch controls, the controller and the keys give together.
    struct Frame {
        bool touchStickHeld = false;
        Vector2 touchStick{0};
        std::array<bool, 4> touchHeld{};
        Vector2 padStick{0};
        std::array<bool, 4> padHeld{}, padTapped{};
        Vector2 keyStick{0};
        bool keyStickHeld = false, keyStickTapped = false;
        std::array<bool, 4> keyHeld{}, keyTapped{};
    };
    void update(const Frame& f);

private:
    StickControl stick_;
    std::array<ButtonControl, 4> actions_;
    std::array<KeyCode, 4> keys_{KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::I};
};

class InputManager {
public:
    /// The running engine's device (an idle one when no engine runs).
    static const InputDevice& activeDevice();
};

}  // namespace engine
