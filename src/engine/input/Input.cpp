/*
 * Answers game code's input queries by finding the current InputSystem on each call, keeping no
 * input of its own. Keys, mouse and touches are read from its frame state through state(), while
 * axis and button names are passed on to the system. With no current system these read as idle,
 * but source() goes through the running engine and has no such fallback.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// The idle state is static because callers get a reference, which touches() hands on to game code.
const InputState& state() {
    static const InputState idle;
    InputSystem* s = InputSystem::current();
    return s ? s->state() : idle;
}

// The size check comes before indexing because a bitset's operator[] does not check its range; a
// negative key turns into a huge index and also reads as not pressed.
bool bit(const auto& bits, KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return key != KeyCode::None && i < bits.size() && bits[i];
}

// An unknown name becomes None, which bit() rejects.
KeyCode named(std::string_view name) {
    const auto k = keyFromName(name);
    return k ? *k : KeyCode::None;
}

bool mouseBit(const auto& bits, int button) {
    return button >= 0 && button < kMouseButtonCount && bits[button];
}

}  // namespace

bool Input::getKey(KeyCode key) { return bit(state().keys, key); }
bool Input::getKeyDown(KeyCode key) { return bit(state().keysDown, key); }
bool Input::getKeyUp(KeyCode key) { return bit(state().keysUp, key); }
bool Input::getKey(std::string_view name) { return getKey(named(name)); }

bool Input::getMouseButton(int button) { return mouseBit(state().mouse, button); }
bool Input::getMouseButtonDown(int button) { return mouseBit(state().mouseDown, button); }
bool Input::getMouseButtonUp(int button) { return mouseBit(state().mouseUp, button); }
Vector3 Input::mousePosition() { return Vector3(state().mousePosition, 0.0f); }

int Input::touchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::getTouch(int index) {
    const auto& t = state().touches;
    // With two touches, indices 0 and 1 pass; -1 and 2 give the default touch.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[index];
}

const std::vector<Touch>& Input::touches() { return state().touches; }

float Input::getAxis(std::string_view name) {
    InputSystem* s = InputSystem::current();
    return s ? s->axis(name) : 0.0f;
}
float Input::getAxisRaw(std::string_view name) {
    InputSystem* s = InputSystem::current();
    return s ? s->axisRaw(name) : 0.0f;
}
bool Input::getButton(std::string_view name) {
    InputSystem* s = InputSystem::current();
    return s && s->button(name);
}
bool Input::getButtonDown(std::string_view name) {
    InputSystem* s = InputSystem::current();
    return s && s->buttonDown(name);
}
bool Input::getButtonUp(std::string_view name) {
    InputSystem* s = InputSystem::current();
    return s && s->buttonUp(name);
}

InputSource& Input::source() { return Engine::current().system<InputSystem>().source(); }

}  // namespace engine
