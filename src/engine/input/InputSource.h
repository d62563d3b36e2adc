#pragma once
// Where raw input comes from: the front end, a replay or a test writes events here at any time
// between frames, and the engine takes one InputState from it at the start of every frame, so a
// key's down edge or a touch's phase stays the same for the whole frame.
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

class InputSource {
public:
    InputSource();

    void setKey(KeyCode key, bool down);
    void keyDown(KeyCode key) { setKey(key, true); }
    void keyUp(KeyCode key) { setKey(key, false); }
    /// By name; false (and a warning) for an unknown name.
    bool setKey(std::string_view name, bool down);

    void setMouseButton(int button, bool down);
    void setMousePosition(const Vector2& pixels);

    void touchBegin(int fingerId, const Vector2& pixels);
    void touchMove(int fingerId, const Vector2& pixels);
    void touchEnd(int fingerId);
    void touchEnd(int fingerId, const Vector2& pixels);
    void touchCancel(int fingerId);

    /// A game controller's left stick, each axis clamped to -1..1.
    void setStick(const Vector2& value);
    void setRightStick(const Vector2& value);
    /// A game controller's buttons 0..3.
    void setDeviceButton(int button, bool down);

    /// Everything lets go (the window lost focus): held keys and buttons go up, touches cancel.
    void releaseAll();

    /// Called by the engine once per frame: this frame's state, and the edges start over.
    void poll(InputState& out);
    /// Plays back a frame recorded from poll(), so that the next poll gives the same state
    /// (when this source was where the recording's previous frame left it).
    void feed(const InputState& frame);

private:
    struct Finger {
        int id;
        Vector2 position;
        Vector2 polled;  // position at the last poll
        bool reported = false;
        bool ending = false;
        bool canceled = false;
        bool done = false;  // its last frame has been reported
    };
    Finger* live(int fingerId);

    std::bitset<kKeyCount> keys_, keysDown_, keysUp_;
    std::bitset<kMouseButtonCount> mouse_, mouseDown_, mouseUp_;
    Vector2 mousePosition_{0}, mousePolled_{0};
    std::vector<Finger> fingers_;
    Vector2 stick_{0};
    Vector2 rightStick_{0};
    std::bitset<kDeviceButtonCount> buttons_, buttonsDown_, buttonsUp_;
};

}  // namespace engine
