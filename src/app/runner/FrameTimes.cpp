#include "app/runner/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace app {

void FrameTimes::add(float ms) {
    if (!(ms >= 0)) ms = 0;  // a clock that stepped back
    const int step = std::min(kSteps - 1, static_cast<int>(ms / kStepMs));
    ++steps_[static_cast<size_t>(step)];
    ++count_;
    sumMs_ += ms;
    slowestMs_ = std::max(slowestMs_, ms);
}

float FrameTimes::percentileMs(double fraction) const {
    if (count_ == 0) return 0;
    // The frame at this rank in sorted order, as a list of every frame time would give it.
    const auto rank =
        std::min(count_ - 1, static_cast<uint64_t>(std::floor(fraction * static_cast<double>(count_))));
    uint64_t seen = 0;
    for (int i = 0; i < kSteps; ++i) {
        seen += steps_[static_cast<size_t>(i)];
        // The last step holds every longer frame: only the slowest is known there.
        if (seen > rank)
            return i == kSteps - 1 ? slowestMs_
                                   : std::min(slowestMs_, (static_cast<float>(i) + 0.5f) * kStepMs);
    }
    return slowestMs_;
}

}  // namespace app
