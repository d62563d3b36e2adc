#pragma once
// Keeps a windowed loop without vsync at a frame rate (the display's, or --max-fps) instead of
// making frames as fast as the cores allow. It only says how long to wait; the loop sleeps.

namespace app {

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond);
    /// Seconds to wait at `now` (seconds on a steady clock) before the next frame, so that frames
    /// start one period apart. A frame that ran late is not made up for by rushing the next ones.
    double waitBefore(double now);
    double period() const { return period_; }

private:
    double period_;
    double next_ = -1;  // when the next frame is due; unset before the first
};

}  // namespace app
