#pragma once
// The device's local wall clock, as the saved timers see it. Tests and replays freeze it or start it at
// a chosen moment; the game only ever asks for now().
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A local civil time. Fields compare in order, so the comparison is chronological for valid values.
struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    auto operator<=>(const DateTime&) const = default;

    /// "YYYY-MM-DD HH:MM:SS".
    std::string toString() const;
    /// Reads the form toString() writes (a "T" in place of the space is accepted too); rejects
    /// anything else, including dates that do not exist such as 2023-02-29.
    static std::optional<DateTime> parse(std::string_view text);
    /// True when every field lies in its range and the day exists in that month.
    bool valid() const;

    /// Seconds since 1970-01-01 00:00:00 with the fields read as civil time on a uniform scale: every
    /// day has 86400 s, there are no time zones and no DST jumps. Arithmetic on this count is exact.
    int64_t toEpochSeconds() const;
    static DateTime fromEpochSeconds(int64_t seconds);
    DateTime plusSeconds(int64_t seconds) const { return fromEpochSeconds(toEpochSeconds() + seconds); }
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

/// Process-wide clock; meant for the single game thread, but guarded so a stray reader is safe.
class WallClock {
public:
    static DateTime now();
    /// Frozen at `moment` until advanced or switched.
    static void setFixed(DateTime moment);
    /// Starts at `moment` and runs on with the steady clock (the --clock option).
    static void startAt(DateTime moment);
    /// Moves the clock on by `seconds` (negative moves it back) in every mode, the system one included.
    static void advance(int64_t seconds);
    /// Back to the device's local time, with no offset.
    static void useSystem();
};

}  // namespace platform
