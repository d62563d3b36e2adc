/*
 * Formats a number of seconds as two text halves, leaving the joining to the caller.
 */
#include "game/menu/CountdownText.h"

namespace dragon {

std::string twoDigits(int v) {
    return v < 10 ? std::string("0").append(std::to_string(v)) : std::to_string(v);
}

bool countdownHalves(int s, std::string& first, std::string& second) {
    if (s < 0 || s > 86399) return false;
    if (s < 60) {
        first = "00";
        second = twoDigits(s);
    } else if (s < 3600) {
        first = twoDigits(s / 60);
        second = twoDigits(s % 60);
    } else {
        // The seconds are dropped from one hour up: 3725 gives "01" and "02", for one hour and two
        // minutes.
        first = twoDigits(s / 3600);
        second = twoDigits(s % 3600 / 60);
    }
    return true;
}

}  // namespace dragon
