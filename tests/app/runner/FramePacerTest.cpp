// The frame pacer: frames one period apart and no rush after a late one; where vsync was asked
// for, pacing only once the first frames show that the driver ignores it.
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

TEST(FramePacer, WatchingPacesOnlyWhenFramesComeFarQuickerThanTheDisplay) {
    struct Case {
        const char* display;
        double frameSeconds;  // how far apart the watched frames are presented
        bool paces;
    };
    for (const Case c :
         {Case{"vsync ignored, 150 fps", 1.0 / 150, true}, Case{"vsync works", 1.0 / 60, false},
          Case{"a heavy scene below the rate", 1.0 / 40, false}}) {
        SCOPED_TRACE(c.display);
        app::FramePacer pacer(60, app::FramePacer::Mode::WhenVsyncFails);
        double now = 1;
        for (size_t i = 0; i <= app::FramePacer::kWatchedFrames; ++i, now += c.frameSeconds)
            EXPECT_EQ(pacer.waitBefore(now), 0) << "no wait while watching";
        EXPECT_TRUE(pacer.decided());
        EXPECT_EQ(pacer.pacing(), c.paces);
        // The deciding frame started the schedule: the next one waits for its turn.
        const double wait = pacer.waitBefore(now);
        if (c.paces)
            EXPECT_NEAR(wait, 1.0 / 60 - c.frameSeconds, 1e-9);
        else
            EXPECT_EQ(wait, 0);
    }
}

TEST(FramePacer, OneLongFrameWhileWatchingDoesNotDecide) {
    app::FramePacer pacer(60, app::FramePacer::Mode::WhenVsyncFails);
    double now = 1;
    for (size_t i = 0; i <= app::FramePacer::kWatchedFrames; ++i) {
        pacer.waitBefore(now);
        now += i == 3 ? 0.5 : 1.0 / 200;  // a load's hitch among quick frames
    }
    EXPECT_TRUE(pacer.pacing());
}

}  // namespace
