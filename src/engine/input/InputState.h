#pragma once
// One frame of raw input as the game sees it: keys, mouse, touches and a game controller's stick
// and buttons. Positions are pixels from the lower left corner of the screen.
#include <bitset>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{0};
    /// Movement since the last frame (zero when the touch began).
    Vector2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const Touch&) const = default;
};

inline constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle
inline constexpr int kDeviceButtonCount = 4;

struct InputState {
    // Held now; went down since the last frame; went up since the last frame. A key pressed and
    // released between two frames is down and up in one frame without being held.
    std::bitset<kKeyCount> keys, keysDown, keysUp;
    std::bitset<kMouseButtonCount> mouse, mouseDown, mouseUp;
    Vector2 mousePosition{0};
    Vector2 mouseDelta{0};
    /// In the order the fingers touched down. An ended touch is listed once, with phase Ended.
    std::vector<Touch> touches;
    /// A game controller's left stick, -1..1 on each axis.
    Vector2 stick{0};
    /// Its right stick (camera look), -1..1 on each axis.
    Vector2 rightStick{0};
    std::bitset<kDeviceButtonCount> deviceButtons, deviceButtonsDown, deviceButtonsUp;

    bool operator==(const InputState&) const = default;
};

}  // namespace engine
