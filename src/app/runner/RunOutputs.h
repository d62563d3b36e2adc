#pragma once
// What a run leaves behind besides the saved game: screenshots (at a time, from a script's
// lines, or of the screen as the run ended), the state dump, and with --timings the start-up
// phases, frame times, draw counts and peak memory.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/AppOptions.h"
#include "app/runner/FrameTimes.h"
#include "app/runner/StartupTimings.h"

namespace engine {
class Engine;
}
namespace platform {
class Frontend;
class PreferenceStore;
struct FeedState;
}  // namespace platform

namespace app {

class RunOutputs {
public:
    explicit RunOutputs(const AppOptions& o) : o_(o) {}

    StartupTimings& startup() { return startup_; }

    /// A frame begins: no screenshot is due yet.
    void beginFrame() { shotsThisFrame_.clear(); }
    void shootThisFrame(const std::string& file) { shotsThisFrame_.push_back(file); }
    /// Adds --screenshot once its time has come; says so when nothing can draw the shots due.
    void checkDue(double elapsed, bool canDraw);
    bool shooting() const { return !shotsThisFrame_.empty(); }
    /// The shots due, of the frame just drawn.
    void takeShots(platform::Frontend& frontend);
    /// A screenshot at a time was the point of a run with no other end.
    bool shotEndsRun(bool scripted) const;

    void frameStarted() { frameStart_ = std::chrono::steady_clock::now(); }
    void frameEnded();
    void framePresented();

    /// The end of a run that went well: the screenshot not taken yet, of the screen as the run ended,
    /// and the state dump. The exit code.
    int finish(engine::Engine& engine, platform::Frontend* frontend, const platform::FeedState& feed,
               const platform::PreferenceStore* store, uint64_t frames);
    void printTimings(platform::Frontend* frontend) const;

private:
    void take(platform::Frontend& frontend, const std::string& file);

    const AppOptions& o_;
    std::vector<std::string> shotsThisFrame_;
    bool shotTaken_ = false;
    bool shotFailed_ = false;     // a screenshot could not be written: the run ends with a usage error
    double firstPresentMs_ = -1;  // process age at the first presented frame
    StartupTimings startup_;
    FrameTimes frameTimes_;  // wall time of the frames (with --timings)
    std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace app
