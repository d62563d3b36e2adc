#pragma once
// The frame times --timings reports, kept in fixed room: a histogram of 0.05 ms steps up to 250 ms
// (longer frames in its last step) with the exact sum and slowest, so a run of millions of frames
// costs no more memory than a short one.
#include <array>
#include <cstdint>

namespace app {

class FrameTimes {
public:
    static constexpr float kStepMs = 0.05f;
    static constexpr int kSteps = 5000;

    void add(float ms);
    uint64_t count() const { return count_; }
    double meanMs() const { return count_ ? sumMs_ / static_cast<double>(count_) : 0; }
    /// The time below which `fraction` of the frames took (to a step), e.g. 0.5 for the median.
    float percentileMs(double fraction) const;
    float slowestMs() const { return slowestMs_; }

private:
    std::array<uint64_t, kSteps> steps_{};
    uint64_t count_ = 0;
    double sumMs_ = 0;
    float slowestMs_ = 0;
};

}  // namespace app
