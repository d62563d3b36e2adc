#include "app/runner/FramePacer.h"

#include <algorithm>

namespace app {

FramePacer::FramePacer(double framesPerSecond, Mode mode)
    : period_(framesPerSecond > 0 ? 1.0 / framesPerSecond : 0), pacing_(mode == Mode::Always) {
    // Nothing to watch for: decided at once.
    if (pacing_) watched_ = kWatchedFrames + 1;
}

void FramePacer::watch(double now) {
    if (lastPresent_ >= 0) intervals_[watched_++] = now - lastPresent_;
    lastPresent_ = now;
    if (watched_ < kWatchedFrames) return;
    // The median frame: a load's hitch or a quick first frame does not decide it. A vsync that
    // works holds frames near the period; one that does nothing lets them come far quicker.
    std::nth_element(intervals_.begin(), intervals_.begin() + kWatchedFrames / 2, intervals_.end());
    pacing_ = intervals_[kWatchedFrames / 2] < 0.75 * period_;
    watched_ = kWatchedFrames + 1;
}

double FramePacer::waitBefore(double now) {
    if (period_ <= 0) return 0;
    if (!decided()) watch(now);
    if (!pacing_) return 0;
    if (next_ < 0 || now >= next_ + period_) {
        // The first frame, or one more than a period late: the schedule starts again from now.
        next_ = now + period_;
        return 0;
    }
    if (now >= next_) {
        next_ += period_;
        return 0;
    }
    const double wait = next_ - now;
    next_ += period_;
    return wait;
}

}  // namespace app
