/*
 * Turns a wall-clock moment into a month and a second count, writes the pair as text and reads it
 * back. Parsing checks only that both parts are integers, so a caller that needs a real moment
 * must also ask isClockMoment.
 */
#include "game/state/ClockText.h"

#include <charconv>

namespace dragon {
namespace {

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole text must be used up: "12x" is refused, not read as 12. A number too large for int
    // fails through ec.
    return ec == std::errc() && p == end;
}

}  // namespace

int clockSecondCount(int day, int hour, int minute, int second) {
    // Days count from 1: day 2 at 01:00:05 gives 172800 + 3600 + 5 = 176405.
    return day * 86400 + hour * 3600 + minute * 60 + second;
}

ClockStamp clockStampOf(const platform::DateTime& m) {
    return {m.month, clockSecondCount(m.day, m.hour, m.minute, m.second)};
}

ClockStamp clockStampNow() { return clockStampOf(platform::WallClock::now()); }

std::string formatClockText(const ClockStamp& stamp) {
    return std::to_string(stamp.month) + "-" + std::to_string(stamp.seconds);
}

std::optional<ClockStamp> parseClockText(std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view second = text.substr(dash + 1);
    // Only the first two parts count; anything after a further "-" is ignored.
    if (const size_t next = second.find('-'); next != std::string_view::npos) second = second.substr(0, next);
    ClockStamp s;
    if (!parseInt(text.substr(0, dash), s.month) || !parseInt(second, s.seconds)) return std::nullopt;
    return s;
}

bool isClockMoment(const ClockStamp& stamp) {
    return stamp.month >= 1 && stamp.month <= 12 && stamp.seconds >= clockSecondCount(1, 0, 0, 0) &&
           stamp.seconds <= clockSecondCount(31, 23, 59, 59);
}

}  // namespace dragon
