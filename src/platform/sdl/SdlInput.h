#pragma once
// SDL events → InputEvents. The mouse and fingers become raw touches (and the mouse stays a mouse),
// keys do what KeyMapping says (the same as a script's key lines), and game controllers drive the
// device stick and buttons.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/KeyMapping.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Window size in points and the drawable size in pixels, to map SDL coordinates.
    void setSizes(int windowW, int windowH, int drawableW, int drawableH);
    /// Arrow keys also swipe (set each frame from whether the scene has an on-screen stick).
    void setArrowSwipes(bool on) { keys_.setArrowSwipes(on); }

    /// Translates one SDL event; returns true if it was an input event it used.
    bool translate(const SDL_Event& ev, uint64_t frame, std::vector<InputEvent>& out);
    /// Synthesised events that fall due before `frame` (the later parts of arrow swipes).
    void due(uint64_t frame, std::vector<InputEvent>& out);
    /// F1 / H pressed since the last call.
    bool takeHelpToggle();
    /// F3 pressed since the last call (the debug view of colliders and reset boxes).
    bool takeDebugDrawToggle();
    bool padActive() const { return padActive_; }
    /// The app lost focus: nothing counts as held any more (the engine's input lets go too).
    void forgetHeld();

private:
    void openController(int deviceIndex);
    void closeController(int32_t instanceId);
    InputEvent touch(InputEvent::Type type, int finger, float x, float y) const;
    void setPadActive(bool on, std::vector<InputEvent>& out);
    int fingerFor(int64_t sdlFinger, bool create);

    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    bool helpToggled_ = false;
    bool debugDrawToggled_ = false;
    bool padActive_ = false;
    bool mouseHeld_ = false;
    float padX_ = 0, padY_ = 0;
    float padRX_ = 0, padRY_ = 0;
    int dpadX_ = 0, dpadY_ = 0;
    std::map<int32_t, _SDL_GameController*> controllers_;
    std::map<int64_t, int> fingers_;
    KeyMapping keys_;
};

}  // namespace platform
