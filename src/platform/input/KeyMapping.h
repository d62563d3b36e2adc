#pragma once
// What a key does, the same for a key pressed on a keyboard and for a script's key line: the key
// itself by its engine name; the desktop's second set of action keys (Z fire, X or Space jump, C
// glide, V or ; action 4) press the action buttons; Escape asks the scene to go back; F1 (and H)
// shows the controls overlay, F3 the collider view; and where a scene has no on-screen stick each
// arrow also makes a short swipe from the middle of the screen, for scenes that read touches only.
#include <cstdint>
#include <vector>

#include "engine/input/KeyCode.h"
#include "platform/input/InputEvent.h"
#include "platform/input/LaterEvents.h"

namespace engine {
class Engine;
}

namespace platform {

/// What a key asks of the front end rather than of the game.
struct KeyEffects {
    bool toggleHelp = false;
    bool toggleDebugDraw = false;
};

class KeyMapping {
public:
    /// Arrows swipe in scenes without an on-screen stick to move.
    static bool arrowsSwipeIn(engine::Engine& engine);

    /// Arrow keys also swipe, over a screen of this many pixels.
    void setArrowSwipes(bool on) { arrowSwipes_ = on; }
    void setScreen(int width, int height);

    /// The events of `key` going down or up on frame `frame`; a swipe's later parts come from due().
    void key(engine::KeyCode key, bool down, uint64_t frame, std::vector<InputEvent>& out,
             KeyEffects& effects);
    /// The later parts of swipes that fall due on or before `frame`.
    void due(uint64_t frame, std::vector<InputEvent>& out);
    bool waiting() const { return !later_.empty(); }
    /// Swipes under way are dropped (the app lost focus).
    void forget() { later_.clear(); }

private:
    bool arrowSwipes_ = false;
    float width_ = 1, height_ = 1;
    LaterEvents later_;
};

}  // namespace platform
