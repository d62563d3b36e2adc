#pragma once
// In a browser the page owns the loop: each animation frame runs one turn of the game, and
// returning to the browser between turns is what keeps the page alive. The saved game lives on a
// file system the page keeps in IndexedDB; it is written back after every frame in which the store
// committed something, so a closed tab loses nothing the game acknowledged.
//
// The page and the game talk through Module (web/shell.html): each turn the game reads the page's
// safe-area insets, pixel density and whether it is played by touch, and tells the page the
// scene's orientation when it changes (the page shows its "turn your phone" hint and locks the
// orientation from it). A hidden page gets no turns, so the page calls in to pause, resume and
// rebuild the GPU objects after a lost WebGL context.
#include <cstdint>
#include <memory>
#include <string>

#include "app/runner/AppOptions.h"
#include "app/runner/GameApp.h"

namespace app {

class BrowserLoop {
public:
    explicit BrowserLoop(AppOptions options);

    /// Sets the game up and hands the loop to the browser; returns at once.
    int start();

    /// The page went to the background: pause and commit now, as there may be no later turn.
    void hidden();
    void shown();
    /// The browser gave the WebGL context back: every GPU object is made again at the next frame.
    void contextRestored() { contextRestored_ = true; }

    /// What the page's tests read (JSON): the scene, the saved values, the game's box on the page
    /// and where every active button, text and on-screen control is, in CSS pixels from the top
    /// left of the page.
    std::string probe() const;
    /// Loads a scene at the end of the frame (the page's tests visit scenes without reloading).
    void loadScene(const char* name);

    /// The loop of this page (null before start()).
    static BrowserLoop* current() { return current_; }

private:
    static void turn(void* self);
    void readPage();
    void persistIfChanged();
    void ended(int code);

    static inline BrowserLoop* current_ = nullptr;
    std::unique_ptr<GameApp> app_;
    uint64_t persistedCommits_ = 0;
    bool firstFrameReported_ = false;
    bool contextRestored_ = false;
    int orientationTold_ = -1;
    std::string sceneTold_;
};

}  // namespace app
