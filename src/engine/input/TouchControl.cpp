/*
 * Connects on-screen controls to the input system and turns a holding finger into a stick value. A
 * control signs in when enabled and out when disabled; in between, press takes a finger, follow
 * reads its position and release clears it. Pixel sizes are worked out from the current screen on
 * each call, so nothing stored goes stale when the screen size changes.
 */
#include "engine/input/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchStickControl.h"

namespace engine {

Rect TouchControl::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return Rect{rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void TouchControl::press(const Touch& t) {
    finger_ = t.fingerId;
    // Following at once gives a stick its value on the very frame the finger lands.
    follow(t);
}

void TouchControl::release() {
    // Without this test letGo would also run for controls that no finger holds.
    if (finger_ < 0) return;
    finger_ = -1;
    letGo();
}

void TouchControl::OnEnable() { engine().system<InputSystem>().add(*this); }
void TouchControl::OnDisable() {
    auto& input = engine().system<InputSystem>();
    input.remove(*this);
    // Switched off on a visible object: still drawn, faded, so the player sees it is unavailable.
    if (gameObject().activeInHierarchy()) input.addSwitchedOff(*this);
}
// The switched-off list holds plain pointers, so a dying control must leave it.
void TouchControl::OnDestroy() { engine().system<InputSystem>().removeSwitchedOff(*this); }

Vector2 TouchStickControl::center() const {
    const Rect px = pixelRect();
    return {px.x + px.width * 0.5f, px.y + px.height * 0.5f};
}

float TouchStickControl::radiusPixels() const { return radius * static_cast<float>(Screen::height()); }

Vector2 TouchStickControl::knobPosition() const { return center() + value_ * radiusPixels(); }

void TouchStickControl::follow(const Touch& t) {
    const float r = radiusPixels();
    if (r <= 0) {
        value_ = Vector2(0);
        return;
    }
    // With a reach of 100 pixels, a finger 50 to the right gives (0.5, 0); at 300 the length is 3
    // and is cut to (1, 0).
    Vector2 v = (t.position - center()) / r;
    if (glm::length(v) > 1) v = glm::normalize(v);
    value_ = v;
}

ENGINE_REGISTER(TouchControl, "TouchControl") {
    t.field("rect", &TouchControl::rect);
    t.field("control", &TouchControl::control);
    t.field("label", &TouchControl::label);
    t.field("color", &TouchControl::color);
}

ENGINE_REGISTER(TouchButtonControl, "TouchButtonControl") { t.base<TouchControl>(); }

ENGINE_REGISTER(TouchStickControl, "TouchStickControl") {
    t.base<TouchControl>();
    t.field("radius", &TouchStickControl::radius);
}

}  // namespace engine
