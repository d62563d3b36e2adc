#include "app/runner/StartupTimings.h"

#include <spdlog/fmt/fmt.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace app {
namespace {

double monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Process age from /proc/self/stat, as the kernel counts it (start time in ticks since boot).
double kernelProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last one.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream in(text.substr(close + 2));
    std::string field;
    // The text now begins at field 3; skipping 3 to 21 leaves field 22, the start time.
    for (int i = 3; i < 22 && in >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(in >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ./play checks and builds the game in the process it then turns into the game (exec keeps the
// kernel's start time), so it passes the wall-clock time of its exec; the game's start-up counts
// from there. A value from before this process began is someone else's and is ignored.
double ageSinceExecMs(double kernelAgeMs) {
    const char* at = std::getenv("GAME_EXEC_EPOCH");
    if (!at || kernelAgeMs < 0) return kernelAgeMs;
    char* end = nullptr;
    const double seconds = std::strtod(at, &end);
    if (end == at || *end != '\0' || !(seconds > 0)) return kernelAgeMs;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double age =
        (static_cast<double>(now.tv_sec) - seconds) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return age >= 0 && age <= kernelAgeMs ? age : kernelAgeMs;
}

}  // namespace

double StartupTimings::processAgeMs() {
    static const double age = ageSinceExecMs(kernelProcessAgeMs());
    static const double origin = monotonicMs() - age;
    return age < 0 ? -1 : monotonicMs() - origin;
}

void StartupTimings::mark(const char* phase) {
    // Only the pointer is kept, so phase must outlive this object, as a string literal does.
    if (const double age = processAgeMs(); age >= 0) phases_.push_back({phase, age});
}

std::vector<std::string> StartupTimings::lines() const {
    std::vector<std::string> out;
    double from = 0;
    for (const Phase& p : phases_) {
        out.push_back(fmt::format("timings: start-up {:<24} {:6.1f} ms (done at {:.0f} ms)", p.name,
                                  p.endMs - from, p.endMs));
        from = p.endMs;
    }
    return out;
}

}  // namespace app
