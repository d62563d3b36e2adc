/*
 * Turns SIGINT and SIGTERM into a stored signal number that take() hands out once and clears; a
 * later signal replaces one not yet taken.
 */
#include "app/runner/StopSignals.h"

#include <atomic>

namespace app {
namespace {

// Only a flag is touched in the handler.
std::atomic<int> g_stopSignal{0};

extern "C" void onStopSignal(int sig) { g_stopSignal.store(sig); }

}  // namespace

void StopSignals::catchThem() {
    // Cleared before the handlers go in, so a signal arriving during setup is kept.
    g_stopSignal.store(0);
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &savedInt_);
    sigaction(SIGTERM, &sa, &savedTerm_);
    caught_ = true;
}

void StopSignals::restore() {
    if (!caught_) return;
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
    caught_ = false;
}

int StopSignals::take() { return g_stopSignal.exchange(0); }

}  // namespace app
