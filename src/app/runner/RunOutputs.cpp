/*
 * Decides when a run's screenshots are due, has the frontend take them, times the frames, and
 * turns what was written or missed into the exit code. A frame's shots gather in one list:
 * checkDue adds the timed one, and takeShots has them all taken once the frame is drawn. finish
 * takes the requested shot if the run ended before its time or no time was given, so it belongs
 * after the last checkDue.
 */
#include "app/runner/RunOutputs.h"

#include <sys/resource.h>

#include <cstdio>

#include "app/runner/StateDump.h"
#include "engine/core/Log.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"

namespace app {
namespace {
constexpr const char* kNoShot = "a screenshot needs a window or the offscreen driver; none was taken";
}

void RunOutputs::checkDue(double elapsed, bool canDraw) {
    // The 1e-5 s margin absorbs rounding in elapsed: a shot set for 2 s is taken at 1.999995 s
    // rather than a frame later. A negative screenshotAt means no time was given, which leaves the
    // shot to finish.
    if (!o_.screenshot.empty() && o_.screenshotAt >= 0 && !shotTaken_ && elapsed + 1e-5 >= o_.screenshotAt) {
        shotsThisFrame_.push_back(o_.screenshot);
        // Set when the shot is queued, not when it is written, so it is asked for once and finish
        // does not repeat it.
        shotTaken_ = true;
    }
    if (!shotsThisFrame_.empty() && !canDraw) engine::Log::error("{}", kNoShot);
}

void RunOutputs::takeShots(platform::Frontend& frontend) {
    for (const auto& file : shotsThisFrame_) take(frontend, file);
}

bool RunOutputs::shotEndsRun(bool scripted) const {
    return shotTaken_ && o_.frames < 0 && o_.seconds < 0 && !scripted;
}

void RunOutputs::frameEnded() {
    if (o_.timings)
        frameTimes_.add(
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - frameStart_).count());
}

void RunOutputs::framePresented() {
    if (firstPresentMs_ >= 0) return;
    firstPresentMs_ = StartupTimings::processAgeMs();
    startup_.mark("first frame presented");
}

int RunOutputs::finish(engine::Engine& engine, platform::Frontend* frontend, const platform::FeedState& feed,
                       const platform::PreferenceStore* store, uint64_t frames) {
    if (!o_.screenshot.empty() && !shotTaken_) {
        // No time given: the screen as the run ended.
        if (frontend) {
            frontend->render(engine, feed);
            take(*frontend, o_.screenshot);
        } else {
            engine::Log::error("{}", kNoShot);
        }
        shotTaken_ = true;
    }
    // A dump that fails decides the exit code ahead of a failed screenshot.
    if (!o_.dumpState.empty() && !writeStateDump(o_.dumpState, dumpState(engine, store, frames)))
        return kGameError;
    // The run itself went well; the picture it was asked for is missing.
    return shotFailed_ ? kUsageError : kExitOk;
}

void RunOutputs::take(platform::Frontend& frontend, const std::string& file) {
    // The frontend logs why it failed.
    if (!frontend.screenshot(file)) shotFailed_ = true;
}

void RunOutputs::printTimings(platform::Frontend* frontend) const {
    if (firstPresentMs_ >= 0)
        std::printf("timings: first frame presented %.0f ms after the process started\n", firstPresentMs_);
    for (const std::string& line : startup_.lines()) std::printf("%s\n", line.c_str());
    if (frameTimes_.count() != 0)
        std::printf(
            "timings: %llu frames, mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms\n",
            static_cast<unsigned long long>(frameTimes_.count()), frameTimes_.meanMs(),
            frameTimes_.percentileMs(0.5), frameTimes_.percentileMs(0.95), frameTimes_.slowestMs());
    if (frontend) {
        const platform::RenderStats& s = frontend->renderer().stats();
        std::printf("timings: last frame %d draw calls, %d mesh instances, %d UI quads, %d particles\n",
                    s.drawCalls, s.instances, s.uiQuads, s.particles);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
    std::printf("timings: peak memory %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    std::fflush(stdout);
}

}  // namespace app
