/*
 * Turns one frame's raw input into on-screen presses, device state and named axes and buttons that
 * the rest of the frame reads. The stages of beginFrame depend on each other's order: the source
 * fills state_, touch controls take or lose fingers from it, the device frame is gathered from
 * both, and the axes move last because they use the stick value chosen in the device stage. The
 * lookups by name read those results without changing them; an unknown name is logged and reads as
 * 0 or false.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/TouchControl.h"
#include "engine/input/TouchStickControl.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace {

// Action1 gives 0, so the result indexes the per-action arrays. It does not suit LeftStick, which
// updateDevice handles before calling this.
int actionIndex(DeviceControl c) { return static_cast<int>(c) - static_cast<int>(DeviceControl::Action1); }

}  // namespace

// Every engine polls input from its first frame, whether or not anything asked for it yet.
void addInputSystemAtStart() {
    // Looking the system up is enough, since it is made on first use.
    Engine::addStartupHook([](Engine& e) { e.system<InputSystem>(); });
}

// The list is handed the control's own systemSlot_ member, which is private and reachable here
// through the friend declaration in TouchControl.
InputSystem::InputSystem(Engine& engine) : engine_(engine), controls_(&TouchControl::systemSlot_) {
    state_.touches.reserve(10);
    controls_.reserve(8);
    auto keys = [](std::string name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
        Axis a;
        a.name = std::move(name);
        a.source = AxisSource::Keys;
        a.negative = neg;
        a.positive = pos;
        a.altNegative = altNeg;
        a.altPositive = altPos;
        return a;
    };
    auto other = [](std::string name, AxisSource src) {
        Axis a;
        a.name = std::move(name);
        a.source = src;
        return a;
    };
    // "Horizontal" and "Vertical" are entered twice, once for keys and once for the stick; axis
    // and axisRaw go through both entries and choose between them.
    axes_ = {keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
             keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
             other("Horizontal", AxisSource::StickX),
             other("Vertical", AxisSource::StickY),
             other("Mouse X", AxisSource::MouseX),
             other("Mouse Y", AxisSource::MouseY)};
    // Each row is key, second key, mouse button index and device action; -1 stands for no mouse
    // button.
    buttons_ = {{"Fire1", KeyCode::LeftControl, KeyCode::RightControl, 0, 1},
                {"Fire2", KeyCode::LeftAlt, KeyCode::RightAlt, 1, 2},
                {"Fire3", KeyCode::LeftShift, KeyCode::RightShift, 2, 3},
                {"Jump", KeyCode::Space, KeyCode::None, -1, 4},
                {"Submit", KeyCode::Return, KeyCode::KeypadEnter, -1, 0},
                {"Cancel", KeyCode::Escape, KeyCode::None, -1, 0}};
}

InputSystem* InputSystem::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<InputSystem>() : nullptr;
}

void InputSystem::beginFrame() {
    source_.poll(state_);
    updateTouchControls();
    updateDevice();
    // The unscaled step keeps key easing independent of the game's time scale.
    updateAxes(engine_.time().unscaledDeltaTime);
}

void InputSystem::sceneChanged() { controlsEnabled_ = true; }

// Gives the list with its holes closed, so callers need no null check; updateDevice relies on this
// too.
const std::vector<TouchControl*>& InputSystem::touchControls() { return controls_.compacted(); }

void InputSystem::add(TouchControl& c) {
    // An enabled control leaves the switched-off list here, so it is not drawn both as live and as
    // unavailable.
    removeSwitchedOff(c);
    controls_.add(c);
}

void InputSystem::remove(TouchControl& c) {
    // Release comes first so that a stick returns to zero; once out of the list, the control gets
    // no more updates that could end its press.
    c.release();
    controls_.remove(c);
}

void InputSystem::addSwitchedOff(TouchControl& c) {
    if (std::find(switchedOff_.begin(), switchedOff_.end(), &c) == switchedOff_.end())
        switchedOff_.push_back(&c);
}

// The list holds bare pointers, so a control has to leave it before it is destroyed;
// TouchControl::OnDestroy sees to that.
void InputSystem::removeSwitchedOff(TouchControl& c) { std::erase(switchedOff_, &c); }

void InputSystem::updateTouchControls() {
    // By index, skipping holes: a press may switch controls on or off.
    for (size_t i = 0; i < controls_.size(); ++i) {
        TouchControl* c = controls_[i];
        if (!c) continue;
        // Silenced controls drop their finger. A finger that is still down when they come back
        // does not press again, because a press needs a touch in its Began phase.
        if (!controlsEnabled_) {
            c->release();
            continue;
        }
        if (c->finger_ >= 0) {
            const Touch* held = nullptr;
            for (const Touch& t : state_.touches)
                if (t.fingerId == c->finger_) held = &t;
            // A finger missing from this frame's touches counts as lifted, so a control cannot
            // stay pressed when no end phase arrives.
            if (!held || held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled)
                c->release();
            else
                c->follow(*held);
            continue;
        }
        const Rect px = c->pixelRect();
        // The touch is not used up by a press, so overlapping controls can be held by the same
        // finger.
        for (const Touch& t : state_.touches)
            if (t.phase == TouchPhase::Began && px.contains(t.position)) {
                c->press(t);
                break;
            }
    }
}

void InputSystem::updateDevice() {
    InputDevice::Frame f;
    for (TouchControl* c : controls_.compacted()) {
        if (!c->isPressed()) continue;
        if (c->control == DeviceControl::LeftStick) {
            // The first pressed LeftStick control decides the value and later ones are ignored. A
            // control of another type bound to LeftStick sets the flag without supplying a value.
            if (!f.touchStickHeld)
                if (auto* stick = dynamic_cast<TouchStickControl*>(c)) f.touchStick = stick->value();
            f.touchStickHeld = true;
        } else {
            f.touchHeld[actionIndex(c->control)] = true;
        }
    }
    f.padStick = state_.stick;
    for (int i = 0; i < 4; ++i) {
        f.padHeld[i] = state_.deviceButtons[i];
        f.padTapped[i] = state_.deviceButtonsDown[i];
        // Actions count from 1 and the arrays from 0, so slot 0 takes the key of action 1.
        const auto k = static_cast<size_t>(device_.actionKey(i + 1));
        f.keyHeld[i] = state_.keys[k];
        f.keyTapped[i] = state_.keysDown[k];
    }
    auto held = [this](KeyCode a, KeyCode b) { return state_.keys[size_t(a)] || state_.keys[size_t(b)]; };
    auto down = [this](KeyCode a, KeyCode b) {
        return state_.keysDown[size_t(a)] || state_.keysDown[size_t(b)];
    };
    const bool right = held(KeyCode::RightArrow, KeyCode::D), left = held(KeyCode::LeftArrow, KeyCode::A);
    const bool up = held(KeyCode::UpArrow, KeyCode::W), downKey = held(KeyCode::DownArrow, KeyCode::S);
    // Opposite keys cancel: Left and Right together give 0.
    Vector2 k(float(right) - float(left), float(up) - float(downKey));
    // Right and Up give (1, 1), about 1.41 long; normalizing makes it about (0.71, 0.71), so
    // diagonals are no stronger than straight directions.
    if (glm::length(k) > 1) k = glm::normalize(k);
    f.keyStick = k;
    // Counts as held even when opposite keys cancel and the value is (0, 0).
    f.keyStickHeld = right || left || up || downKey;
    f.keyStickTapped = down(KeyCode::RightArrow, KeyCode::D) || down(KeyCode::LeftArrow, KeyCode::A) ||
                       down(KeyCode::UpArrow, KeyCode::W) || down(KeyCode::DownArrow, KeyCode::S);
    device_.update(f);

    // A held touch stick wins even while centred, so the pad is then ignored. The pad counts only
    // beyond the dead zone, which keeps small drift out of the axes.
    if (f.touchStickHeld)
        axisStick_ = f.touchStick;
    else if (glm::length(f.padStick) > InputDevice::kStickDeadZone)
        axisStick_ = f.padStick;
    else
        axisStick_ = Vector2(0);
}

void InputSystem::updateAxes(float dt) {
    // None is entry 0 of the key arrays, so an unset key is rejected before it is looked up.
    auto held = [this](KeyCode k) { return k != KeyCode::None && state_.keys[size_t(k)]; };
    for (Axis& a : axes_) {
        switch (a.source) {
            case AxisSource::Keys: {
                const bool pos = held(a.positive) || held(a.altPositive);
                const bool neg = held(a.negative) || held(a.altNegative);
                a.raw = float(pos) - float(neg);
                if (a.raw != 0) {
                    // Turning round starts from the middle instead of easing through it.
                    if (a.value != 0 && (a.value > 0) != (a.raw > 0)) a.value = 0;
                    // With sensitivity 3 and dt 0.02 the value moves 0.06 a frame and reaches 1 on
                    // the 17th; moveTowards lands on raw exactly.
                    a.value = math::moveTowards(a.value, a.raw, a.sensitivity * dt);
                } else {
                    a.value = math::moveTowards(a.value, 0.0f, a.gravity * dt);
                }
                break;
            }
            case AxisSource::StickX:
                a.raw = a.value = axisStick_.x;
                break;
            case AxisSource::StickY:
                a.raw = a.value = axisStick_.y;
                break;
            case AxisSource::MouseX:
                // The delta already covers one frame, so dt is not applied. A delta of 20 reads as
                // 2: mouse axes are not held to -1..1.
                a.raw = a.value = state_.mouseDelta.x * 0.1f;
                break;
            case AxisSource::MouseY:
                a.raw = a.value = state_.mouseDelta.y * 0.1f;
                break;
        }
    }
}

// Among entries sharing the name, the value furthest from 0 wins with its sign: keys at 0.4 and
// stick at -0.9 give -0.9. On a tie the earlier entry stays.
float InputSystem::axis(std::string_view name) {
    bool found = false;
    float best = 0;
    for (const Axis& a : axes_) {
        if (a.name != name) continue;
        found = true;
        if (std::abs(a.value) > std::abs(best)) best = a.value;
    }
    if (!found) unknown("input axis", name);
    return best;
}

// Chooses as axis does but among raw values, so a key axis reads 0 as soon as its keys are up,
// while axis is still easing back.
float InputSystem::axisRaw(std::string_view name) {
    bool found = false;
    float best = 0;
    for (const Axis& a : axes_) {
        if (a.name != name) continue;
        found = true;
        if (std::abs(a.raw) > std::abs(best)) best = a.raw;
    }
    if (!found) unknown("input axis", name);
    return best;
}

// The pointer refers into buttons_, so it holds only as long as that vector is not changed.
const InputSystem::Button* InputSystem::findButton(std::string_view name) {
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    unknown("input button", name);
    return nullptr;
}

bool InputSystem::button(std::string_view name) {
    const Button* b = findButton(name);
    if (!b) return false;
    // One active source is enough. The checks for None and for a negative mouse index come first
    // so that unset sources do not index the arrays.
    return (b->key != KeyCode::None && state_.keys[size_t(b->key)]) ||
           (b->altKey != KeyCode::None && state_.keys[size_t(b->altKey)]) ||
           (b->mouse >= 0 && state_.mouse[b->mouse]) || device_.action(b->action).isPressed();
}

bool InputSystem::buttonDown(std::string_view name) {
    const Button* b = findButton(name);
    if (!b) return false;
    return (b->key != KeyCode::None && state_.keysDown[size_t(b->key)]) ||
           (b->altKey != KeyCode::None && state_.keysDown[size_t(b->altKey)]) ||
           (b->mouse >= 0 && state_.mouseDown[b->mouse]) || device_.action(b->action).wasPressed();
}

bool InputSystem::buttonUp(std::string_view name) {
    const Button* b = findButton(name);
    if (!b) return false;
    // One source going up is enough, even if another still holds: lifting left Ctrl with right
    // Ctrl down makes both buttonUp and button true for "Fire1".
    return (b->key != KeyCode::None && state_.keysUp[size_t(b->key)]) ||
           (b->altKey != KeyCode::None && state_.keysUp[size_t(b->altKey)]) ||
           (b->mouse >= 0 && state_.mouseUp[b->mouse]) || device_.action(b->action).wasReleased();
}

void InputSystem::unknown(std::string_view what, std::string_view name) {
    // Names are often asked for every frame, so each is logged once. Only the name is compared,
    // not whether it was meant as an axis or a button.
    for (const std::string& r : reported_)
        if (r == name) return;
    reported_.emplace_back(name);
    Log::error("{} '{}' is not set up", what, name);
}

}  // namespace engine
