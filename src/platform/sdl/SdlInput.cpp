/*
 * Turns SDL events, one at a time, into zero or more engine events appended to the caller's list.
 * translate() is the hub: it scales positions to drawable pixels with y pointing up, hands named
 * keys to the key mapping, numbers the fingers, and opens or closes pads as SDL announces them.
 * State kept between calls decides when a mouse touch begins or ends and filters out unchanged
 * stick readings. setSizes() has to come first for positions to be right, and forgetHeld() belongs
 * to a loss of focus. Help and debug-draw requests bypass the list and wait in flags until taken.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>

namespace platform {
namespace {

using T = InputEvent::Type;

constexpr int kMouseFinger = 0;  // the mouse is finger 0; real fingers count from 1

// Engine key names for SDL key codes ("" for keys the game has no name for).
std::string keyName(SDL_Keycode k) {
    // SDL's letter codes are consecutive, so the offset from SDLK_a picks the capital: SDLK_c is 2
    // past it and gives "C".
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return "Alpha" + std::to_string(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return std::string("F").append(std::to_string(k - SDLK_F1 + 1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return "Keypad" + std::to_string(k - SDLK_KP_1 + 1);
    switch (k) {
        // SDL numbers keypad 0 after keypad 9, not before 1, so the range test above cannot cover
        // it.
        case SDLK_KP_0:
            return "Keypad0";
        case SDLK_KP_ENTER:
            return "KeypadEnter";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_RETURN:
            return "Return";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_SPACE:
            return "Space";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_INSERT:
            return "Insert";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        case SDLK_UP:
            return "UpArrow";
        case SDLK_DOWN:
            return "DownArrow";
        case SDLK_RIGHT:
            return "RightArrow";
        case SDLK_LEFT:
            return "LeftArrow";
        case SDLK_LSHIFT:
            return "LeftShift";
        case SDLK_RSHIFT:
            return "RightShift";
        case SDLK_LCTRL:
            return "LeftControl";
        case SDLK_RCTRL:
            return "RightControl";
        case SDLK_LALT:
            return "LeftAlt";
        case SDLK_RALT:
            return "RightAlt";
        case SDLK_MINUS:
            return "Minus";
        case SDLK_EQUALS:
            return "Equals";
        case SDLK_COMMA:
            return "Comma";
        case SDLK_PERIOD:
            return "Period";
        case SDLK_SLASH:
            return "Slash";
        case SDLK_SEMICOLON:
            return "Semicolon";
        case SDLK_QUOTE:
            return "Quote";
        case SDLK_LEFTBRACKET:
            return "LeftBracket";
        case SDLK_RIGHTBRACKET:
            return "RightBracket";
        case SDLK_BACKSLASH:
            return "Backslash";
        case SDLK_BACKQUOTE:
            return "BackQuote";
        default:
            return "";
    }
}

}  // namespace

// Opens no pad here: translate() opens each one when SDL announces it.
SdlInput::SdlInput() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Closes the pads still connected. Unplugged ones were erased from the map when they were closed,
// so no handle is closed twice.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

// Sizes are raised to at least 1 because translate() divides by the window size, which could
// otherwise be zero. Call it again after a resize, or pointer positions keep the old scale.
void SdlInput::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
    keys_.setScreen(drawableW_, drawableH_);
}

InputEvent SdlInput::touch(T type, int finger, float x, float y) const {
    return InputEvent::make(type, finger, x, y);
}

// Reports only changes, so callers may call it on every event without filling the list with
// repeats.
void SdlInput::setPadActive(bool on, std::vector<InputEvent>& out) {
    if (padActive_ == on) return;
    padActive_ = on;
    out.push_back(InputEvent::make(T::PadActive, on ? 1 : 0));
}

// Maps SDL's arbitrary 64-bit finger id to a small number that stays the same while the finger is
// down. With `create` false an unknown finger gives -1 instead of a new number.
int SdlInput::fingerFor(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Takes the lowest number not in use: with fingers 1 and 3 down, a new one becomes 2. The
    // search starts at 1 because 0 belongs to the mouse.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [k, v] : fingers_)
            if (v == id) taken = true;
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

// SDL's device index is only good for opening a pad and can shift as pads come and go, so the map
// is keyed by the instance id, which is what the removal event carries.
void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        controllers_[id] = pad;
    }
}

void SdlInput::closeController(int32_t instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
}

// Sends no events, so whoever reads them must release its own held state. A finger still down
// becomes unknown, and its later motion and lift are ignored until it touches again.
void SdlInput::forgetHeld() {
    mouseHeld_ = false;
    fingers_.clear();
    keys_.forget();
}

// Reads and clears the flag, so several presses between two calls count as one request.
bool SdlInput::takeHelpToggle() {
    const bool t = helpToggled_;
    helpToggled_ = false;
    return t;
}

bool SdlInput::takeDebugDrawToggle() {
    const bool t = debugDrawToggled_;
    debugDrawToggled_ = false;
    return t;
}

void SdlInput::due(uint64_t frame, std::vector<InputEvent>& out) { keys_.due(frame, out); }

// Only appends to `out`. True means the event was dealt with, even if it produced nothing, as with
// a key repeat or a key without a name.
bool SdlInput::translate(const SDL_Event& ev, uint64_t frame, std::vector<InputEvent>& out) {
    // Window points → drawable pixels from the lower left.
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    // With a 1280x720 window on a 2560x1440 drawable both scales are 2, so a click at (100, 20)
    // from the top left becomes (200, 1400) from the lower left.
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    auto px = [&](int x) { return static_cast<float>(x) * sx; };
    auto py = [&](int y) { return static_cast<float>(drawableH_) - static_cast<float>(y) * sy; };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = ev.type == SDL_KEYDOWN;
            const SDL_Keycode k = ev.key.keysym.sym;
            // The system's auto-repeat is swallowed, so a held key reaches the mapping as one
            // press and one release.
            if (down && ev.key.repeat) return true;
            // Keys the game has no name for do nothing.
            if (const auto code = engine::keyFromName(keyName(k))) {
                KeyEffects effects;
                keys_.key(*code, down, frame, out, effects);
                // Combined with the old value, so a later key cannot wipe out a request that has
                // not been taken yet.
                helpToggled_ = helpToggled_ || effects.toggleHelp;
                debugDrawToggled_ = debugDrawToggled_ || effects.toggleDebugDraw;
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL marks mouse events it makes up from touches with this id. The finger events
            // already cover them, and using both would count one finger twice.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.push_back(InputEvent::make(T::MouseMove, 0, px(ev.motion.x), py(ev.motion.y)));
            // Moving the mouse is a touch only while the left button is down; otherwise it just
            // hovers.
            if (mouseHeld_)
                out.push_back(touch(T::TouchMoved, kMouseFinger, px(ev.motion.x), py(ev.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return false;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            const int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                          : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                          : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
            // Extra buttons, such as the side ones, have no engine number and are left to the
            // caller.
            if (b < 0) return false;
            const float x = px(ev.button.x), y = py(ev.button.y);
            // Goes before the click itself, so a reader of the list has already left pad mode when
            // the click arrives.
            setPadActive(false, out);
            out.push_back(InputEvent::make(down ? T::MouseDown : T::MouseUp, b, x, y));
            if (b == 0) {
                // The held flag keeps touches paired: if forgetHeld() ran while the button was
                // down, the release still sends MouseUp but no TouchEnded.
                if (down && !mouseHeld_) out.push_back(touch(T::TouchBegan, kMouseFinger, x, y));
                if (!down && mouseHeld_) out.push_back(touch(T::TouchEnded, kMouseFinger, x, y));
                mouseHeld_ = down;
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from the top left, so they
            // scale by the drawable size alone: y 0.25 on a 1440-pixel drawable becomes 1080.
            const float x = ev.tfinger.x * static_cast<float>(drawableW_);
            const float y = (1.0f - ev.tfinger.y) * static_cast<float>(drawableH_);
            setPadActive(false, out);
            if (ev.type == SDL_FINGERDOWN) {
                out.push_back(touch(T::TouchBegan, fingerFor(ev.tfinger.fingerId, true), x, y));
            } else {
                const int id = fingerFor(ev.tfinger.fingerId, false);
                // The finger went down before forgetHeld() cleared the map, so there is no touch
                // to move or end.
                if (id < 0) return true;
                if (ev.type == SDL_FINGERMOTION) {
                    out.push_back(touch(T::TouchMoved, id, x, y));
                } else {
                    out.push_back(touch(T::TouchEnded, id, x, y));
                    // Erased only after its end is queued, which frees the number for the next
                    // finger.
                    fingers_.erase(ev.tfinger.fingerId);
                }
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(ev.cdevice.which);
            // Centre both sticks once the last pad is gone, since no further axis event would do
            // it and a pushed stick would stay pushed. While another pad is connected nothing is
            // reset.
            if (controllers_.empty()) {
                out.push_back(InputEvent::make(T::Stick, 0, 0, 0));
                out.push_back(InputEvent::make(T::RightStick, 0, 0, 0));
                setPadActive(false, out);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // The axis runs from -32768 to 32767, so full negative would come out just below -1
            // without the clamp.
            const float v = std::max(-1.0f, static_cast<float>(ev.caxis.value) / 32767.0f);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) {
                // An event carries one axis only; the other keeps its last reported value.
                float rx = padRX_, ry = padRY_;
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX)
                    rx = v;
                else
                    ry = -v;
                // A resting stick reads as exactly zero, so a camera does not creep.
                auto rest = [](float a) { return std::abs(a) < 0.19f ? 0.0f : a; };
                rx = rest(rx);
                ry = rest(ry);
                // Compared with the last reported values, not the last event, so a slow movement
                // still adds up to a report. Zeroing the resting axes first hides jitter around
                // the centre.
                if (std::abs(rx - padRX_) < 0.01f && std::abs(ry - padRY_) < 0.01f) return true;
                padRX_ = rx;
                padRY_ = ry;
                // Letting the stick return to zero is reported but does not switch to pad mode.
                if (rx != 0 || ry != 0) setPadActive(true, out);
                out.push_back(InputEvent::make(T::RightStick, 0, rx, ry));
                return true;
            }
            float x = padX_, y = padY_;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                x = v;
            else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                y = -v;  // SDL's y points down
            else
                return true;
            // Small jitter of a resting stick would flood a recording; report real changes.
            if (std::abs(x - padX_) < 0.01f && std::abs(y - padY_) < 0.01f) return true;
            padX_ = x;
            padY_ = y;
            // Unlike the right stick, small values here are passed on as they are; the threshold
            // only decides whether the pad becomes the active device. A reading of 0.1 is sent
            // without switching, 0.5 switches too.
            if (std::abs(x) > 0.19f || std::abs(y) > 0.19f) setPadActive(true, out);
            out.push_back(InputEvent::make(T::Stick, 0, x, y));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            // Releases do not count as use, so letting go of a button after a click does not bring
            // pad mode back.
            if (down) setPadActive(true, out);
            // The thumb rests on A, so A jumps (action 2); X breathes fire (1), B glides (3).
            switch (ev.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_X:
                    out.push_back(InputEvent::make(down ? T::ButtonDown : T::ButtonUp, 1));
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    out.push_back(InputEvent::make(down ? T::ButtonDown : T::ButtonUp, 2));
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    out.push_back(InputEvent::make(down ? T::ButtonDown : T::ButtonUp, 3));
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    out.push_back(InputEvent::make(down ? T::ButtonDown : T::ButtonUp, 4));
                    break;
                case SDL_CONTROLLER_BUTTON_BACK:
                case SDL_CONTROLLER_BUTTON_START:
                    // Acts on the press alone, so one push gives one Back.
                    if (down) out.push_back(InputEvent::make(T::Back));
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    // The four directions are kept as two axes, so buttons held together combine:
                    // left and up give (-1, 1).
                    dpadX_ = down ? -1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    dpadX_ = down ? 1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    dpadY_ = down ? 1 : 0;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    dpadY_ = down ? -1 : 0;
                    break;
                default:
                    break;
            }
            const uint8_t b = ev.cbutton.button;
            // The pad's cross sends the same Stick event as the left stick, always with both axes,
            // and goes back to (0, 0) when released.
            if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ||
                b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN)
                out.push_back(
                    InputEvent::make(T::Stick, 0, static_cast<float>(dpadX_), static_cast<float>(dpadY_)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
