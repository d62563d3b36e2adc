#pragma once
// Ctrl+C or a polite kill of a run without a window: the loop ends after its frame and the run
// finishes as usual (saved game committed, state dump written). With a window SDL turns the two
// signals into its quit event instead, which also wakes a paused loop's wait.
#include <signal.h>

namespace app {

class StopSignals {
public:
    StopSignals() = default;
    ~StopSignals() { restore(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// From now on SIGINT and SIGTERM only set a flag.
    void catchThem();
    /// The handlers from before catchThem() come back.
    void restore();
    /// The signal received since the last call (0: none).
    static int take();

private:
    bool caught_ = false;
    struct sigaction savedInt_ {};
    struct sigaction savedTerm_ {};
};

}  // namespace app
