#pragma once
// Everything from outside that changes a play session, as plain data: input (keys, mouse, touches,
// the device stick and buttons), the back request, and the commands of automated play (UI clicks,
// wall-clock jumps, scene loads, screen size, quit). The SDL front end, scripts and replays all
// produce these; one function applies them to the engine, so a recorded list replays exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct InputEvent {
    enum class Type : uint8_t {
        KeyDown,  // text = key name
        KeyUp,
        MouseDown,  // code = button (0 left, 1 right, 2 middle), x, y
        MouseUp,
        MouseMove,   // x, y
        TouchBegan,  // code = finger id, x, y
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        Stick,       // x, y in -1..1 (the device's left stick)
        RightStick,  // x, y in -1..1 (a game controller's right stick)
        ButtonDown,  // code = action button 1..4
        ButtonUp,
        PadActive,     // code = 1 while a game controller is what the player uses
        Back,          // Escape / controller back: "OnBack" on every behaviour
        Click,         // text = object path of a UI element
        ClockAdvance,  // code = seconds
        LoadScene,     // text = scene name
        ScreenSize,    // code = width, x = height
        ReleaseAll,    // the window lost focus: held keys and buttons go up, touches cancel
        Quit,
    };
    Type type = Type::KeyDown;
    int code = 0;
    float x = 0, y = 0;
    std::string text;

    bool operator==(const InputEvent&) const = default;

    static InputEvent make(Type type, int code = 0, float x = 0, float y = 0, std::string text = {}) {
        InputEvent e;
        e.type = type;
        e.code = code;
        e.x = x;
        e.y = y;
        e.text = std::move(text);
        return e;
    }
};

/// Positions are engine screen pixels (lower-left origin, y up).
std::string_view typeName(InputEvent::Type t);
std::optional<InputEvent::Type> typeFromName(std::string_view name);

/// One line of text without the frame ("touch-began 0 640 360"); floats round-trip exactly.
std::string formatEvent(const InputEvent& e);
/// Reads what formatEvent wrote; nullopt with `error` set on a bad line.
std::optional<InputEvent> parseEvent(std::string_view line, std::string& error);

}  // namespace platform
