/*
 * Turns one key press or release into input events. What applies at once is appended to the
 * caller's list, requests for the front end go into the effects, and the later steps of an arrow
 * swipe wait until due() is called with their frame. key() and due() must therefore count frames
 * alike, and setScreen() must come before the first swipe, which is measured from the stored size.
 */
#include "platform/input/KeyMapping.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchStickControl.h"

namespace platform {
namespace {

using T = InputEvent::Type;
using engine::KeyCode;

constexpr int kSwipeFinger = 90;         // arrow-key swipes
constexpr float kSwipeFraction = 0.12f;  // of the screen height

// The second set of action keys (J/K/L/I are the engine's own): Z fire, X or Space jump, C glide.
int actionForKey(KeyCode k) {
    switch (k) {
        case KeyCode::Z:
            return 1;
        case KeyCode::X:
        case KeyCode::Space:
            return 2;
        case KeyCode::C:
            return 3;
        case KeyCode::V:
        case KeyCode::Semicolon:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

// With no input system, or no controls at all, the answer is true; null entries in the list are
// skipped.
bool KeyMapping::arrowsSwipeIn(engine::Engine& engine) {
    auto* in = engine.findSystem<engine::InputSystem>();
    if (!in) return true;
    const auto& controls = in->touchControls();
    return std::none_of(controls.begin(), controls.end(), [](engine::TouchControl* c) {
        return c && dynamic_cast<engine::TouchStickControl*>(c);
    });
}

// Sizes below 1 are raised to 1, so a swipe never has zero length.
void KeyMapping::setScreen(int width, int height) {
    width_ = static_cast<float>(std::max(1, width));
    height_ = static_cast<float>(std::max(1, height));
}

void KeyMapping::key(KeyCode k, bool down, uint64_t frame, std::vector<InputEvent>& out,
                     KeyEffects& effects) {
    if (k == KeyCode::None || k == KeyCode::Count) return;
    const bool extraKeys = engine::Application::extraActionKeys();
    if (down && (k == KeyCode::F1 || (k == KeyCode::H && extraKeys))) effects.toggleHelp = true;
    if (down && k == KeyCode::F3) effects.toggleDebugDraw = true;
    out.push_back(InputEvent::make(down ? T::KeyDown : T::KeyUp, 0, 0, 0, std::string(engine::keyName(k))));
    // Action 0 means the key has no button; its plain key event has already gone out above.
    if (const int action = extraKeys ? actionForKey(k) : 0)
        out.push_back(InputEvent::make(down ? T::ButtonDown : T::ButtonUp, action));
    if (down && k == KeyCode::Escape) out.push_back(InputEvent::make(T::Back));
    const bool arrow = k == KeyCode::UpArrow || k == KeyCode::DownArrow || k == KeyCode::LeftArrow ||
                       k == KeyCode::RightArrow;
    if (down && arrowSwipes_ && arrow) {
        // A short drag from the middle of the screen, over three frames.
        const float cx = width_ * 0.5f, cy = height_ * 0.5f;
        // Both axes use the height, so a swipe is equally long in every direction. At 1280 x 720,
        // d is 86.4: a right arrow touches at x 640, moves to 683.2 and 726.4, and lifts there on
        // the third frame. Releasing the key early does not shorten it.
        const float d = height_ * kSwipeFraction;
        const float dx = k == KeyCode::LeftArrow ? -d : k == KeyCode::RightArrow ? d : 0;
        const float dy = k == KeyCode::UpArrow ? d : k == KeyCode::DownArrow ? -d : 0;
        out.push_back(InputEvent::make(T::TouchBegan, kSwipeFinger, cx, cy));
        later_.add(frame + 1, InputEvent::make(T::TouchMoved, kSwipeFinger, cx + dx * 0.5f, cy + dy * 0.5f));
        later_.add(frame + 2, InputEvent::make(T::TouchMoved, kSwipeFinger, cx + dx, cy + dy));
        later_.add(frame + 3, InputEvent::make(T::TouchEnded, kSwipeFinger, cx + dx, cy + dy));
    }
}

void KeyMapping::due(uint64_t frame, std::vector<InputEvent>& out) { later_.take(frame, out); }

}  // namespace platform
