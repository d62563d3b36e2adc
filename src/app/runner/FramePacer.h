#pragma once
// Keeps a windowed loop at a frame rate (the display's, or --max-fps) instead of making frames as
// fast as the cores allow. It only says how long to wait; the loop sleeps.
//
// Where vsync was asked for, the pacer first watches: some drivers (Xvfb, some virtual machines
// and remote displays) accept the request and then do not wait at all. If the first frames come
// much faster than the display's rate, the pacer takes over; if they come at the rate, it never
// waits.
#include <array>
#include <cstddef>

namespace app {

class FramePacer {
public:
    enum class Mode { Always, WhenVsyncFails };
    static constexpr size_t kWatchedFrames = 30;

    explicit FramePacer(double framesPerSecond, Mode mode = Mode::Always);
    /// Seconds to wait at `now` (seconds on a steady clock, just after a frame was presented)
    /// before the next frame, so that frames start one period apart. A frame that ran late is not
    /// made up for by rushing the next ones.
    double waitBefore(double now);
    double period() const { return period_; }
    /// Whether it paces frames (after a failed vsync was found, in the watching mode).
    bool pacing() const { return pacing_; }
    /// Whether the watching mode has made up its mind.
    bool decided() const { return watched_ > kWatchedFrames; }

private:
    void watch(double now);

    double period_;
    double next_ = -1;  // when the next frame is due; unset before the first
    bool pacing_;
    size_t watched_ = 0;
    double lastPresent_ = -1;
    std::array<double, kWatchedFrames> intervals_{};
};

}  // namespace app
