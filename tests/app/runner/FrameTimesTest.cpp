// The frame times of --timings in fixed room: the mean and slowest exact, percentiles to a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/runner/FrameTimes.h"

namespace {

TEST(FrameTimes, PercentilesMatchASortedListToAStep) {
    app::FrameTimes times;
    std::vector<float> all;
    for (int i = 0; i < 1000; ++i) {
        // Mostly 16-17 ms, every 50th frame a 40 ms hitch, one of 900 ms beyond the last step.
        const float ms = i == 500 ? 900.0f : i % 50 == 0 ? 40.0f : 16.0f + static_cast<float>(i % 7) * 0.15f;
        times.add(ms);
        all.push_back(ms);
    }
    std::sort(all.begin(), all.end());
    double sum = 0;
    for (float f : all) sum += f;
    EXPECT_EQ(times.count(), 1000u);
    EXPECT_NEAR(times.meanMs(), sum / 1000, 1e-6);
    EXPECT_EQ(times.slowestMs(), 900.0f);
    for (const double p : {0.0, 0.5, 0.95, 0.99}) {
        const float expected = all[std::min<size_t>(999, static_cast<size_t>(p * 1000))];
        EXPECT_NEAR(times.percentileMs(p), expected, app::FrameTimes::kStepMs) << p;
    }
    EXPECT_EQ(times.percentileMs(1.0), 900.0f) << "the last step reports the slowest frame";
}

TEST(FrameTimes, NoFramesAndNegativeTimes) {
    app::FrameTimes times;
    EXPECT_EQ(times.percentileMs(0.5), 0);
    EXPECT_EQ(times.meanMs(), 0);
    times.add(-3);
    EXPECT_EQ(times.slowestMs(), 0);
    EXPECT_EQ(times.count(), 1u);
}

}  // namespace
