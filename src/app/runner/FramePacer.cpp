#include "app/runner/FramePacer.h"

namespace app {

FramePacer::FramePacer(double framesPerSecond) : period_(framesPerSecond > 0 ? 1.0 / framesPerSecond : 0) {}

double FramePacer::waitBefore(double now) {
    if (period_ <= 0) return 0;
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
