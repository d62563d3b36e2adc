#pragma once
// The steady clock the game loop measures real frame times and paces a window by, with or without
// a window open.
namespace platform {

class SdlClock {
public:
    /// Seconds on a steady clock with an arbitrary origin.
    static double seconds();
    static void sleep(double seconds);
};

}  // namespace platform
