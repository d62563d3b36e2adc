/*
 * Works out where on-screen controls lie in pixels and how a finger drives them. InputSystem calls
 * press, follow and release as it walks its list, while the component callbacks move a control
 * between that system's live and switched-off lists. Designed sizes are fractions of the screen;
 * on a touch screen, buttons and sticks are also held to a range in millimetres.
 */
#include "engine/input/TouchControl.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchStickControl.h"

namespace engine {

namespace {
// An inch is 25.4 mm, so at 254 dpi 9 mm is 90 pixels.
float mmToPixels(float mm) { return mm * Screen::dpi() / 25.4f; }
}  // namespace

Rect TouchControl::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Rect designed{rect.x * w, rect.y * h, rect.width * w, rect.height * h};
    return Screen::touchScreen() ? physical(designed) : designed;
}

Rect TouchButtonControl::physical(const Rect& px) const {
    const float side = std::min(px.width, px.height);
    if (side <= 0) return px;
    // One factor scales both sides, keeping the shape. At 254 dpi the limits are 90 and 110
    // pixels, so a 200 by 150 button gets k = 110 / 150 and becomes about 147 by 110.
    const float k = std::clamp(side, mmToPixels(kMinMm), mmToPixels(kMaxMm)) / side;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Rect r{px.x, px.y, px.width * k, px.height * k};
    // The edge nearer the screen's edge stays put.
    if (px.x + px.width * 0.5f > w * 0.5f) r.x = px.x + px.width - r.width;
    if (px.y + px.height * 0.5f > h * 0.5f) r.y = px.y + px.height - r.height;
    return r;
}

void TouchControl::press(const Touch& t) {
    finger_ = t.fingerId;
    follow(t);
}

void TouchControl::release() {
    // InputSystem also calls this on controls that no finger holds, and letGo must not run for
    // those.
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
void TouchControl::OnDestroy() { engine().system<InputSystem>().removeSwitchedOff(*this); }

Vector2 TouchStickControl::center() const {
    const Rect px = pixelRect();
    return {px.x + px.width * 0.5f, px.y + px.height * 0.5f};
}

float TouchStickControl::radiusPixels() const {
    const float designed = radius * static_cast<float>(Screen::height());
    if (!Screen::touchScreen() || designed <= 0) return designed;
    return std::clamp(designed, mmToPixels(kMinRadiusMm), mmToPixels(kMaxRadiusMm));
}

Vector2 TouchStickControl::knobPosition() const { return center() + value_ * radiusPixels(); }

void TouchStickControl::follow(const Touch& t) {
    const float r = radiusPixels();
    // Without a radius the division below has no meaning, so the stick stays centred.
    if (r <= 0) {
        value_ = Vector2(0);
        return;
    }
    // The offset is measured in radii: with r = 80, a finger 40 pixels right gives (0.5, 0), and
    // one 160 pixels right gives (2, 0), cut to (1, 0).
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
