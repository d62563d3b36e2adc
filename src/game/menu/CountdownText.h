#pragma once
// The menu's countdown labels: remaining seconds as two two-digit halves joined by ":" —
// minutes and seconds below one hour, hours and minutes from one hour up to a day.
#include <string>

namespace dragon {

/// Writes the halves for 0 ≤ s ≤ 86399 and returns true; leaves them alone otherwise.
bool countdownHalves(int seconds, std::string& first, std::string& second);
/// Two digits, a leading "0" below 10.
std::string twoDigits(int value);

}  // namespace dragon
