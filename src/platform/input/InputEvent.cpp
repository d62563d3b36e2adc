/*
 * Turns input events into single lines of text and back. A line is the event's name followed by
 * its arguments: kNames maps names in both directions, and shapeOf decides which fields follow,
 * for formatEvent and parseEvent alike. Fields outside an event's shape are not written, so they
 * come back with their defaults.
 */
#include "platform/input/InputEvent.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace platform {
namespace {

using T = InputEvent::Type;
// A new Type needs a row here, a larger array size and a case in shapeOf. Without the row typeName
// gives "?", which parseEvent rejects as unknown.
constexpr std::array<std::pair<T, std::string_view>, 21> kNames = {{
    {T::KeyDown, "key-down"},
    {T::KeyUp, "key-up"},
    {T::MouseDown, "mouse-down"},
    {T::MouseUp, "mouse-up"},
    {T::MouseMove, "mouse-move"},
    {T::TouchBegan, "touch-began"},
    {T::TouchMoved, "touch-moved"},
    {T::TouchEnded, "touch-ended"},
    {T::TouchCanceled, "touch-canceled"},
    {T::Stick, "stick"},
    {T::RightStick, "right-stick"},
    {T::ButtonDown, "button-down"},
    {T::ButtonUp, "button-up"},
    {T::PadActive, "pad-active"},
    {T::Back, "back"},
    {T::Click, "click"},
    {T::ClockAdvance, "clock-advance"},
    {T::LoadScene, "load-scene"},
    {T::ScreenSize, "screen-size"},
    {T::ReleaseAll, "release-all"},
    {T::Quit, "quit"},
}};

// The arguments in the order they stand on the line. CodeInt2 is for screen-size, which keeps its
// width in code and its height in x but writes both as whole numbers, as in "screen-size 1280
// 720".
enum class Shape { None, Text, Code, XY, CodeXY, CodeInt2 };

Shape shapeOf(T t) {
    switch (t) {
        case T::KeyDown:
        case T::KeyUp:
        case T::Click:
        case T::LoadScene:
            return Shape::Text;
        case T::MouseDown:
        case T::MouseUp:
        case T::TouchBegan:
        case T::TouchMoved:
        case T::TouchEnded:
        case T::TouchCanceled:
            return Shape::CodeXY;
        case T::MouseMove:
        case T::Stick:
        case T::RightStick:
            return Shape::XY;
        case T::ButtonDown:
        case T::ButtonUp:
        case T::PadActive:
        case T::ClockAdvance:
            return Shape::Code;
        case T::ScreenSize:
            return Shape::CodeInt2;
        case T::Back:
        case T::ReleaseAll:
        case T::Quit:
            return Shape::None;
    }
    // Reached only by a value outside the enum.
    return Shape::None;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // 9 digits round-trip a float
    return buf;
}

}  // namespace

std::string_view typeName(InputEvent::Type t) {
    for (const auto& [k, n] : kNames)
        if (k == t) return n;
    return "?";
}

std::optional<InputEvent::Type> typeFromName(std::string_view name) {
    for (const auto& [k, n] : kNames)
        if (n == name) return k;
    return std::nullopt;
}

std::string formatEvent(const InputEvent& e) {
    std::string s(typeName(e.type));
    // Appended piece by piece: "a" + text builds by inserting at the front, which GCC's overlap
    // check misreads.
    auto add = [&s](const std::string& part) {
        s += ' ';
        s += part;
    };
    switch (shapeOf(e.type)) {
        case Shape::None:
            break;
        case Shape::Text:
            // Written as it is, without quotes or escapes, so it reads back unchanged only if it
            // is not empty, does not begin with white space and holds no line break.
            add(e.text);
            break;
        case Shape::Code:
            add(std::to_string(e.code));
            break;
        case Shape::XY:
            add(number(e.x)), add(number(e.y));
            break;
        case Shape::CodeXY:
            add(std::to_string(e.code)), add(number(e.x)), add(number(e.y));
            break;
        case Shape::CodeInt2:
            add(std::to_string(e.code)), add(std::to_string(static_cast<int>(e.x)));
            break;
    }
    return s;
}

// Splits off the first word, looks up its type and lets the shape decide what to read next. An
// empty line yields an empty name and fails as an unknown event. error is written only on failure.
std::optional<InputEvent> parseEvent(std::string_view line, std::string& error) {
    std::istringstream in{std::string(line)};
    std::string name;
    in >> name;
    const auto type = typeFromName(name);
    if (!type) {
        error = "unknown event '" + name + "'";
        return std::nullopt;
    }
    InputEvent e;
    e.type = *type;
    bool ok = true;
    switch (shapeOf(e.type)) {
        case Shape::None:
            break;
        case Shape::Text:
            // Skips the blank after the name, then takes the whole rest of the line, so an object
            // path or scene name may contain spaces.
            std::getline(in >> std::ws, e.text);
            ok = !e.text.empty();
            break;
        case Shape::Code:
            ok = static_cast<bool>(in >> e.code);
            break;
        case Shape::XY:
            ok = static_cast<bool>(in >> e.x >> e.y);
            break;
        case Shape::CodeXY:
            ok = static_cast<bool>(in >> e.code >> e.x >> e.y);
            break;
        case Shape::CodeInt2: {
            // Read as an int to mirror formatEvent, then stored in the float x: "720" becomes
            // 720.0.
            int h = 0;
            ok = static_cast<bool>(in >> e.code >> h);
            e.x = static_cast<float>(h);
            break;
        }
    }
    // Covers every shape: a missing or unreadable number leaves the stream failed, and the partly
    // filled event is dropped.
    if (!ok) {
        error = "bad arguments for '" + name + "'";
        return std::nullopt;
    }
    return e;
}

}  // namespace platform
