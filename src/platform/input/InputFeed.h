#pragma once
// Applies InputEvents to the running engine: input goes to the engine's input source, UI clicks
// through the UI system, and the commands to the scene manager, wall clock, screen and app.
#include "platform/input/InputEvent.h"

namespace engine {
class Engine;
}

namespace platform {

struct FeedState {
    bool padActive = false;  // a game controller is in use: the on-screen controls hide
};

/// Applies one event before the engine's next frame.
void applyEvent(engine::Engine& engine, const InputEvent& e, FeedState& state);

/// Calls "OnBack" on every enabled behaviour of an active object that has that operation.
/// Returns how many received it.
int sendBack(engine::Engine& engine);

}  // namespace platform
