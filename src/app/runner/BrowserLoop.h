#pragma once
// In a browser the page owns the loop: each animation frame runs one turn of the game, and
// returning to the browser between turns is what keeps the page alive. The saved game lives on a
// file system the page keeps in IndexedDB; it is written back after every frame in which the store
// committed something, so a closed tab loses nothing the game acknowledged.
#include <cstdint>
#include <memory>

#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"

namespace app {

class BrowserLoop {
public:
    explicit BrowserLoop(AppOptions options);

    /// Sets the game up and hands the loop to the browser; returns at once.
    int start();

private:
    static void turn(void* self);
    void persistIfChanged();

    std::unique_ptr<GameApp> app_;
    uint64_t persistedCommits_ = 0;
    bool firstFrameReported_ = false;
};

}  // namespace app
