// The frame pacer of a loop without vsync: frames one period apart, and no rush after a late one.
#include <gtest/gtest.h>

#include "app/runner/FramePacer.h"

namespace {

TEST(FramePacer, FramesStartOnePeriodApartAndALateOneRestartsTheSchedule) {
    app::FramePacer pacer(50);  // 20 ms
    struct Step {
        double now;
        double wait;
    };
    const Step steps[] = {
        {1.000, 0},      // the first frame goes at once; the next is due at 1.020
        {1.005, 0.015},  // a quick frame waits for its turn; next due 1.040
        {1.041, 0},      // a little late: goes at once, keeps the beat (next 1.060)
        {1.050, 0.010},  // next 1.080
        {1.200, 0},      // far behind: no burst of catch-up frames, next due 1.220
        {1.201, 0.019},
    };
    for (const Step& s : steps) EXPECT_NEAR(pacer.waitBefore(s.now), s.wait, 1e-9) << "at " << s.now;
}

TEST(FramePacer, NoRateNeverWaits) {
    app::FramePacer pacer(0);
    EXPECT_EQ(pacer.waitBefore(1.0), 0);
    EXPECT_EQ(pacer.waitBefore(1.0), 0);
}

}  // namespace
