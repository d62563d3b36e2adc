#pragma once
// What game code reads: keys, mouse, touches, virtual axes and buttons of the running engine, as
// they were at the start of this frame. Positions are pixels from the lower left corner of the
// screen. Without a running engine everything reads as idle.
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputSource;

class Input {
public:
    static bool getKey(KeyCode key);
    /// Went down this frame.
    static bool getKeyDown(KeyCode key);
    /// Went up this frame.
    static bool getKeyUp(KeyCode key);
    /// By name ("Space", "LeftArrow", "q"); an unknown name reads as not pressed.
    static bool getKey(std::string_view name);

    /// 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    /// z is always 0.
    static Vector3 mousePosition();

    static int touchCount();
    /// An idle touch (fingerId -1) for an index out of range.
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();

    /// Virtual axes and buttons by name (see InputSystem).
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    /// The running engine's source, for the front end, replays and tests to feed.
    static InputSource& source();
};

}  // namespace engine
