/*
 * Runs a GameApp one turn per animation frame and asks the page to persist the save when the
 * store's commit count has moved, and once more at the end.
 */
#include "app/runner/BrowserLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/services/PreferenceStore.h"

namespace app {

BrowserLoop::BrowserLoop(AppOptions options) : app_(std::make_unique<GameApp>(std::move(options))) {}

int BrowserLoop::start() {
    // A failed set-up still goes through finish, and the page hears the exit code just as after a
    // normal run.
    if (!app_->setUp()) {
        const int code = app_->finish();
        EM_ASM(
            {
                Module.persistSave();
                if (Module.onGameEnded) Module.onGameEnded($0);
            },
            code);
        return code;
    }
    // The call below returns at once and keeps `this`, so the loop object must outlive start.
    if (auto* store = app_->store()) persistedCommits_ = store->commits();
    // 0 frames per second: the browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(&BrowserLoop::turn, this, 0, false);
    return 0;
}

void BrowserLoop::turn(void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    const bool more = loop->app_->iterate();
    // Runs before the `more` check, so the last turn's commits count too.
    loop->persistIfChanged();
    if (!loop->firstFrameReported_) {
        loop->firstFrameReported_ = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (more) return;
    emscripten_cancel_main_loop();
    // finish saves the store once more, so the write-back after it is unconditional.
    const int code = loop->app_->finish();
    EM_ASM(
        {
            Module.persistSave();
            if (Module.onGameEnded) Module.onGameEnded($0);
        },
        code);
}

void BrowserLoop::persistIfChanged() {
    auto* store = app_->store();
    if (!store || store->commits() == persistedCommits_) return;
    persistedCommits_ = store->commits();
    // The page's shell queues a write-back when one is already on its way.
    EM_ASM({ Module.persistSave(); });
}

}  // namespace app
#endif
