#pragma once
// The time of a run: how long each frame is (a recording's own times, a fixed time, 1/60 s
// headless, or the real time a window took), the frames and game seconds run, and the wall clock
// the game reads, which moves with the frames where a run must repeat.
#include <cstdint>

#include "app/runner/AppOptions.h"

namespace app {

class Player;

class FrameClock {
public:
    /// Sets the wall clock: from --clock, or now. Runs that must repeat (fixed frame time,
    /// headless, recorded, replayed) get one that moves with the frames; a live windowed session
    /// keeps real time.
    void start(const AppOptions& o, bool replaying);
    /// The real time until now is not a frame (before the first, after a pause).
    void restart();
    /// The length of the next frame.
    float next(const Player* player, float fixedDt, bool presenting);
    /// The frame of `dt` ran.
    void advance(float dt);

    uint64_t frame() const { return frame_; }
    /// Unscaled game seconds run.
    double elapsed() const { return elapsed_; }

private:
    bool driven_ = false;
    double carry_ = 0;  // seconds the wall clock is behind
    double elapsed_ = 0;
    double last_ = 0;  // steady seconds at the start of the frame running
    uint64_t frame_ = 0;
};

}  // namespace app
