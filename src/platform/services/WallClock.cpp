/*
 * Turns civil dates into a count of seconds and back, and serves a process-wide clock built on
 * that count. The conversions go through whole days plus a remainder, with floor division so that
 * moments before 1970 work too. The clock keeps one mutex-guarded state: a mode, a base moment and
 * an offset. Reading it picks the source of seconds by mode, adds the offset and converts the sum
 * to fields.
 */
#include "platform/services/WallClock.h"

#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

// Rounds toward minus infinity, where plain division rounds toward zero: -1 second over 86400
// gives day -1, which leaves a remainder of 86399, or 23:59:59 on 1969-12-31.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day count of a proleptic Gregorian date relative to 1970-01-01 (H. Hinnant's days_from_civil).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counts years from March, so a leap day falls at the end of its year and the month formula
    // below needs no leap case. January 1970 becomes month 10 of year 1969.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count before dividing by 365; without that, the last days
    // of a 400-year era would spill into a year too many.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March-based year: January and February belong to the next calendar year.
    y = yoe + era * 400 + (m <= 2);
}

enum class Mode { System, Fixed, Running };

struct ClockState {
    std::mutex mutex;
    Mode mode = Mode::System;
    int64_t base = 0;  // epoch seconds of the fixed or starting moment
    int64_t offset = 0;
    std::chrono::steady_clock::time_point started{};
};

// Built on first call; callers must hold its mutex while they touch the other fields.
ClockState& state() {
    static ClockState s;
    return s;
}

int64_t systemLocalSeconds() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second shows as :60 on some systems; the saved timers have no room for it.
    const DateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec > 59 ? 59 : tm.tm_sec};
    return local.toEpochSeconds();
}

// Does no bounds check, so the caller must have checked the length. Signs and spaces fail as
// non-digits.
bool readDigits(std::string_view text, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must precede the table lookup; the 0 also means that no day is valid in such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::valid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string DateTime::toString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // Fixed layout: YYYY-MM-DD HH:MM:SS, nothing before or after.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    DateTime t;
    if (!readDigits(text, 0, 4, t.year) || !readDigits(text, 5, 2, t.month) ||
        !readDigits(text, 8, 2, t.day) || !readDigits(text, 11, 2, t.hour) ||
        !readDigits(text, 14, 2, t.minute) || !readDigits(text, 17, 2, t.second)) {
        return std::nullopt;
    }
    if (!t.valid()) return std::nullopt;
    return t;
}

int64_t DateTime::toEpochSeconds() const {
    // Months outside 1..12 carry into the year first; days, hours and so on carry by plain addition.
    const int64_t monthIndex = static_cast<int64_t>(month) - 1;
    const int64_t y = year + floorDiv(monthIndex, 12);
    // Month 14 of 2023 has index 13, giving February 2024; month 0 has index -1, giving December
    // of the year before.
    const int64_t m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const int64_t days = daysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1);
    return days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

DateTime DateTime::fromEpochSeconds(int64_t seconds) {
    const int64_t days = floorDiv(seconds, 86400);
    const int64_t rest = seconds - days * 86400;
    DateTime t;
    int64_t y = 0;
    civilFromDays(days, y, t.month, t.day);
    t.year = static_cast<int>(y);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime WallClock::now() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    switch (s.mode) {
        case Mode::Fixed:
            return DateTime::fromEpochSeconds(s.base + s.offset);
        case Mode::Running: {
            // The cast drops fractions, so the clock steps on whole seconds since the start.
            const auto run = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now() - s.started);
            return DateTime::fromEpochSeconds(s.base + s.offset + run.count());
        }
        case Mode::System:
            break;
    }
    return DateTime::fromEpochSeconds(systemLocalSeconds() + s.offset);
}

void WallClock::setFixed(DateTime moment) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Fixed;
    s.base = moment.toEpochSeconds();
    s.offset = 0;
}

void WallClock::startAt(DateTime moment) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Running;
    s.base = moment.toEpochSeconds();
    s.offset = 0;
    s.started = std::chrono::steady_clock::now();
}

void WallClock::advance(int64_t seconds) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    // Offsets add up over calls and last until the mode is set again, which clears them.
    s.offset += seconds;
}

void WallClock::useSystem() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::System;
    s.offset = 0;
}

}  // namespace platform
