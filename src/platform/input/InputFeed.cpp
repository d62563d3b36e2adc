/*
 * Routes one InputEvent to the part of the engine it concerns, through a single switch on its
 * type. Key, mouse, touch, stick and button events change the state held by the engine's input
 * source, while the rest act at once on the UI, clock, scene, screen or application. Whether a pad
 * is in use is the one thing kept in FeedState, which the caller owns between calls. A Back event
 * goes through sendBack, which gathers its targets before it calls them.
 */
#include "platform/input/InputFeed.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/services/WallClock.h"

namespace platform {

int sendBack(engine::Engine& engine) {
    // Collect first: a back handler may load a scene or destroy objects.
    std::vector<engine::Handle<engine::Component>> targets;
    for (const auto& go : engine.objects()) {
        if (!go || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            const engine::TypeInfo* info = c->typeInfo();
            if (c->isActiveAndEnabled() && info && info->findOperation("OnBack"))
                targets.emplace_back(c.get());
        }
    }
    int n = 0;
    // An earlier handler in this loop may have destroyed a later target, so each handle is tested
    // again right before its call. Only calls that report success are counted.
    for (auto& h : targets)
        if (h && h->call("OnBack")) ++n;
    return n;
}

void applyEvent(engine::Engine& engine, const InputEvent& e, FeedState& state) {
    using T = InputEvent::Type;
    engine::InputSource& in = engine.system<engine::InputSystem>().source();
    const engine::Vector2 at(e.x, e.y);
    switch (e.type) {
        case T::KeyDown:
            in.setKey(e.text, true);
            break;
        case T::KeyUp:
            in.setKey(e.text, false);
            break;
        case T::MouseDown:
            // The position goes in before the button, so the source already holds the place of the
            // click when the button changes.
            in.setMousePosition(at);
            in.setMouseButton(e.code, true);
            break;
        case T::MouseUp:
            in.setMousePosition(at);
            in.setMouseButton(e.code, false);
            break;
        case T::MouseMove:
            in.setMousePosition(at);
            break;
        case T::TouchBegan:
            in.touchBegin(e.code, at);
            break;
        case T::TouchMoved:
            in.touchMove(e.code, at);
            break;
        case T::TouchEnded:
            in.touchEnd(e.code, at);
            break;
        case T::TouchCanceled:
            in.touchCancel(e.code);
            break;
        case T::Stick:
            in.setStick(at);
            break;
        case T::RightStick:
            in.setRightStick(at);
            break;
        case T::ButtonDown:
            // Button codes count from 1 in the event and from 0 in the input source: code 1 sets
            // button 0.
            in.setDeviceButton(e.code - 1, true);
            break;
        case T::ButtonUp:
            in.setDeviceButton(e.code - 1, false);
            break;
        case T::PadActive:
            state.padActive = e.code != 0;
            break;
        case T::Back:
            sendBack(engine);
            break;
        case T::Click:
            if (!engine.system<engine::UiSystem>().click(e.text))
                engine::Log::warning("click: no clickable UI element at '{}'", e.text);
            break;
        case T::ClockAdvance:
            WallClock::advance(e.code);
            break;
        case T::LoadScene:
            engine.loadScene(e.text);
            break;
        case T::ScreenSize:
            // The first size comes from the code and the second from x, cut to a whole number:
            // code 1280 with x 720.0 gives setSize(1280, 720).
            engine::Screen::setSize(e.code, static_cast<int>(e.x));
            break;
        case T::ReleaseAll:
            in.releaseAll();
            break;
        case T::Quit:
            engine::Application::quit();
            break;
    }
}

}  // namespace platform
