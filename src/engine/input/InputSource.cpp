/*
 * Collects input events between frames and turns them into one InputState per poll. Setters change
 * the held state and latch an edge for each change; poll() copies both out and clears only the
 * edges, so a press shorter than a frame is still seen. Fingers are kept in a list until their
 * last phase has been reported. feed() runs the other way, turning a recorded state back into the
 * events that would produce it.
 */
#include "engine/input/InputSource.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Only a change of state latches an edge, so a repeated key-down event adds nothing, and an index
// out of range is ignored. The edges pile up until poll() resets them: a press and release in
// between leave held false with both down and up set.
template <size_t N>
void setLatched(std::bitset<N>& held, std::bitset<N>& down, std::bitset<N>& up, int i, bool on) {
    if (i < 0 || i >= static_cast<int>(N) || held[i] == on) return;
    held[i] = on;
    (on ? down : up)[i] = true;
}

// Rebuilds the events behind a recorded frame. The three bitsets do not say in which order two
// edges came, but the held bit does: it shows the last one.
template <size_t N>
void feedLatched(std::bitset<N>& held, std::bitset<N>& down, std::bitset<N>& up, const std::bitset<N>& fHeld,
                 const std::bitset<N>& fDown, const std::bitset<N>& fUp) {
    for (size_t i = 0; i < N; ++i) {
        const int k = static_cast<int>(i);
        if (fDown[i] && fUp[i] && !fHeld[i]) {
            // Pressed and let go within the frame.
            setLatched(held, down, up, k, true);
            setLatched(held, down, up, k, false);
        } else if (fUp[i] && fDown[i] && fHeld[i]) {
            // Both edges with the key held at the end mean it was let go and pressed again. The
            // first call latches up only if the key is already held here, which is why the source
            // must be where the previous frame left it.
            setLatched(held, down, up, k, false);
            setLatched(held, down, up, k, true);
        } else {
            setLatched(held, down, up, k, fHeld[i]);
        }
    }
}

}  // namespace

// Room for ten fingers up front, so that ordinary touches do not allocate during play.
InputSource::InputSource() { fingers_.reserve(10); }

void InputSource::setKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    setLatched(keys_, keysDown_, keysUp_, static_cast<int>(key), down);
}

bool InputSource::setKey(std::string_view name, bool down) {
    const auto k = keyFromName(name);
    if (!k) {
        Log::warning("no key is named '{}'", name);
        return false;
    }
    setKey(*k, down);
    return true;
}

void InputSource::setMouseButton(int button, bool down) {
    setLatched(mouse_, mouseDown_, mouseUp_, button, down);
}

void InputSource::setMousePosition(const Vector2& pixels) { mousePosition_ = pixels; }

// Fingers that are ending or cancelled are passed over, so an id used again before the next poll
// starts a new entry while the old one still reports its end. The pointer lasts only until
// fingers_ changes.
InputSource::Finger* InputSource::live(int fingerId) {
    for (Finger& f : fingers_)
        if (f.id == fingerId && !f.ending && !f.canceled) return &f;
    return nullptr;
}

void InputSource::touchBegin(int fingerId, const Vector2& pixels) {
    if (Finger* f = live(fingerId)) {
        f->position = pixels;  // a finger already down: nothing begins
        return;
    }
    fingers_.push_back(Finger{fingerId, pixels, pixels});
}

void InputSource::touchMove(int fingerId, const Vector2& pixels) {
    if (Finger* f = live(fingerId)) f->position = pixels;
}

void InputSource::touchEnd(int fingerId) {
    if (Finger* f = live(fingerId)) f->ending = true;
}

void InputSource::touchEnd(int fingerId, const Vector2& pixels) {
    if (Finger* f = live(fingerId)) {
        f->position = pixels;
        f->ending = true;
    }
}

void InputSource::touchCancel(int fingerId) {
    if (Finger* f = live(fingerId)) f->canceled = true;
}

void InputSource::setStick(const Vector2& value) { stick_ = glm::clamp(value, Vector2(-1), Vector2(1)); }
void InputSource::setRightStick(const Vector2& value) {
    rightStick_ = glm::clamp(value, Vector2(-1), Vector2(1));
}

void InputSource::setDeviceButton(int button, bool down) {
    setLatched(buttons_, buttonsDown_, buttonsUp_, button, down);
}

// Goes through setLatched so that the game sees an up edge for whatever was held, rather than a
// key that silently stops being held.
void InputSource::releaseAll() {
    for (int k = 0; k < kKeyCount; ++k) setLatched(keys_, keysDown_, keysUp_, k, false);
    for (int b = 0; b < kMouseButtonCount; ++b) setLatched(mouse_, mouseDown_, mouseUp_, b, false);
    for (int b = 0; b < kDeviceButtonCount; ++b) setLatched(buttons_, buttonsDown_, buttonsUp_, b, false);
    // A finger already ending keeps its phase Ended instead of turning into Canceled.
    for (Finger& f : fingers_)
        if (!f.ending) f.canceled = true;
    stick_ = Vector2(0);
    rightStick_ = Vector2(0);
}

void InputSource::poll(InputState& out) {
    out.keys = keys_;
    out.keysDown = keysDown_;
    out.keysUp = keysUp_;
    keysDown_.reset();
    keysUp_.reset();
    out.mouse = mouse_;
    out.mouseDown = mouseDown_;
    out.mouseUp = mouseUp_;
    mouseDown_.reset();
    mouseUp_.reset();
    out.mousePosition = mousePosition_;
    // Measured from the last poll, not the last event: moves from 100 to 104 to 110 between two
    // polls give 10.
    out.mouseDelta = mousePosition_ - mousePolled_;
    mousePolled_ = mousePosition_;
    out.stick = stick_;
    out.rightStick = rightStick_;
    out.deviceButtons = buttons_;
    out.deviceButtonsDown = buttonsDown_;
    out.deviceButtonsUp = buttonsUp_;
    buttonsDown_.reset();
    buttonsUp_.reset();

    out.touches.clear();
    bool anyDone = false;
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // A finger that touches and lifts before the first poll takes two polls: Began in the
        // first, Ended in the second, and only then is it dropped.
        if (!f.reported) {
            // A touch that began and ended between two frames still shows its beginning first.
            t.phase = TouchPhase::Began;
            f.reported = true;
        } else {
            t.deltaPosition = f.position - f.polled;
            if (f.canceled || f.ending) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                f.done = true;
                anyDone = true;
            } else {
                t.phase = f.position != f.polled ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        // Saved after the phase and delta are worked out, since both compare the new position with
        // the old one.
        f.polled = f.position;
        out.touches.push_back(t);
    }
    // Finished fingers are erased after the loop, because erasing inside it would invalidate the
    // iteration. The others keep their order.
    if (anyDone)
        fingers_.erase(
            std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.done; }),
            fingers_.end());
}

// Mouse and touch deltas are not copied, as poll() works them out again from the positions.
void InputSource::feed(const InputState& frame) {
    feedLatched(keys_, keysDown_, keysUp_, frame.keys, frame.keysDown, frame.keysUp);
    feedLatched(mouse_, mouseDown_, mouseUp_, frame.mouse, frame.mouseDown, frame.mouseUp);
    feedLatched(buttons_, buttonsDown_, buttonsUp_, frame.deviceButtons, frame.deviceButtonsDown,
                frame.deviceButtonsUp);
    mousePosition_ = frame.mousePosition;
    stick_ = frame.stick;
    rightStick_ = frame.rightStick;
    for (const Touch& t : frame.touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                touchBegin(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            // A stationary touch is moved to where it already is, which poll() reports as
            // Stationary again.
            case TouchPhase::Stationary:
                touchMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                touchEnd(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                // touchCancel takes no position, so the last one is set first; once cancelled, the
                // finger no longer accepts moves.
                touchMove(t.fingerId, t.position);
                touchCancel(t.fingerId);
                break;
        }
    }
}

}  // namespace engine
