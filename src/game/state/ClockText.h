#pragma once
// The saved form of a wall-clock wait: "<month>-<clock second count>", where the count is
// day × 86400 + hour × 3600 + minute × 60 + second. It only grows within one calendar month,
// which is why the month is kept beside it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/WallClock.h"

namespace dragon {

struct ClockStamp {
    int month = 0;
    int seconds = 0;
};

/// day × 86400 + hour × 3600 + minute × 60 + second.
int clockSecondCount(int day, int hour, int minute, int second);
ClockStamp clockStampOf(const platform::DateTime& moment);
/// The stamp of the wall clock's present moment.
ClockStamp clockStampNow();
std::string formatClockText(const ClockStamp& stamp);
/// Reads the first two "-"-separated parts as integers; nullopt when there are fewer than two
/// parts or they are not numbers (both count as "no wait recorded").
std::optional<ClockStamp> parseClockText(std::string_view text);
/// True when the stamp is a moment some clock can show: month 1..12, day 1..31.
bool isClockMoment(const ClockStamp& stamp);

}  // namespace dragon
