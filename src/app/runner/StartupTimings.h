#pragma once
// Where the start-up time goes: named marks in process age (milliseconds since the process
// started, exec and library loading included; through ./play, since its exec of the game),
// printed by --timings as phases.
#include <string>
#include <vector>

namespace app {

class StartupTimings {
public:
    /// Milliseconds since this process started; -1 where the system does not tell (a browser
    /// page). The kernel gives the start in clock ticks (10 ms), so the origin is read once and
    /// later ages come from the monotonic clock.
    static double processAgeMs();

    /// Ends the phase running since the previous mark (or since the process started); nothing
    /// where the process age is unknown.
    void mark(const char* phase);
    struct Phase {
        const char* name;
        double endMs;  // process age when it ended
    };
    const std::vector<Phase>& phases() const { return phases_; }
    /// "timings: start-up phase NAME X ms (ends at Y ms)" lines.
    std::vector<std::string> lines() const;

private:
    std::vector<Phase> phases_;
};

}  // namespace app
