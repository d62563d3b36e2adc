/*
 * Runs the game one turn per browser animation frame and carries state between it and the page.
 * start() sets the game up and registers turn() as the browser's callback; each turn reads the
 * page's state, rebuilds GPU objects if asked, runs one frame and has the page save new commits.
 * The exported C functions at the end are the page's way in, and reach the loop through current_.
 * When the game ends, the callback is cancelled before the result is reported. All of it is
 * compiled for Emscripten only.
 */
#include "app/runner/BrowserLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/runner/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControl.h"
#include "engine/input/TouchStickControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "platform/sdl/Frontend.h"
#include "platform/services/PreferenceStore.h"

namespace app {

BrowserLoop::BrowserLoop(AppOptions options) : app_(std::make_unique<GameApp>(std::move(options))) {}

int BrowserLoop::start() {
    // Set before anything else, so that a call from the page finds the loop from here on.
    current_ = this;
    // Runs before setUp() so that pixel density and touch are already known to code that asks for
    // them during set-up.
    readPage();
    if (!app_->setUp()) {
        ended(app_->finish());
        return app_->exitCode();
    }
    // Commits made during set-up form the baseline: only a later one makes a turn write the save
    // back.
    if (auto* store = app_->store()) persistedCommits_ = store->commits();
    // 0 frames per second: the browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(&BrowserLoop::turn, this, 0, false);
    // Means only that the loop was handed over. The run's own exit code reaches the page through
    // ended().
    return 0;
}

void BrowserLoop::readPage() {
    // left, top, right, bottom (drawable pixels), pixels per inch x 100, played by touch.
    int page[6] = {0, 0, 0, 0, 16000, 0};
    // $0 is a byte address, and shifting it by 2 gives the index into HEAP32, which counts 4-byte
    // integers. The page's array must hold at most six numbers, the size of page[]. Without a
    // pageState function the defaults stay: 16000 / 100 = 160 pixels per inch, no insets, no
    // touch.
    EM_ASM(
        {
            if (Module.pageState) HEAP32.set(Module.pageState(), $0 >> 2);
        },
        page);
    engine::Screen::setDpi(static_cast<float>(page[4]) / 100.0f);
    engine::Screen::setTouchScreen(page[5] != 0);
    if (auto* f = app_->frontend()) f->setSafeInsets({page[0], page[1], page[2], page[3]});
    if (auto* e = app_->engine(); e && e->activeSceneName() != sceneTold_) {
        sceneTold_ = e->activeSceneName();
        EM_ASM(
            {
                if (Module.onScene) Module.onScene(UTF8ToString($0));
            },
            sceneTold_.c_str());
    }
    const int o = static_cast<int>(engine::Screen::orientation());
    // orientationTold_ starts at -1, which is no index into the names below, so the first call
    // tells the page even if the orientation is 0.
    if (o != orientationTold_) {
        orientationTold_ = o;
        EM_ASM(
            {
                if (Module.onSceneOrientation)
                    Module.onSceneOrientation([ "any", "landscape", "portrait" ][$0]);
            },
            o);
    }
}

void BrowserLoop::turn(void* self) {
    // The browser hands back the pointer that start() registered.
    auto* loop = static_cast<BrowserLoop*>(self);
    loop->readPage();
    if (loop->contextRestored_) {
        // Cleared before rebuilding, so each restored context is handled once. The rebuild comes
        // before iterate(), which may draw with the new objects.
        loop->contextRestored_ = false;
        if (auto* f = loop->app_->frontend()) f->recoverContext(true);
    }
    const bool more = loop->app_->iterate();
    loop->persistIfChanged();
    if (!loop->firstFrameReported_) {
        loop->firstFrameReported_ = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (more) return;
    // Cancelled first, so no further turn can run on a finished game. finish() is evaluated before
    // ended() starts, so its commits are part of the last save.
    emscripten_cancel_main_loop();
    loop->ended(loop->app_->finish());
}

void BrowserLoop::ended(int code) {
    // A player's QUIT, as opposed to a run that was given its length.
    const bool quit = engine::Application::quitRequested();
    // Saves without comparing commit counts, unlike persistIfChanged(). The !! turns the number
    // passed for `quit` into a JavaScript boolean.
    EM_ASM(
        {
            Module.persistSave();
            if (Module.onGameEnded) Module.onGameEnded($0, !!$1);
        },
        code, quit);
}

void BrowserLoop::hidden() {
    // Pausing comes first, so that anything committed by it is included in the save that follows.
    app_->pause();
    persistIfChanged();
}

void BrowserLoop::shown() { app_->resume(); }

std::string BrowserLoop::probe() const {
    auto* e = app_->engine();
    auto* f = app_->frontend();
    if (!e || !f) return "null";
    nlohmann::json j = dumpState(*e, app_->store(), app_->framesRun());
    const platform::PixelBox& box = f->gameBox();
    const auto ratio = static_cast<float>(EM_ASM_DOUBLE({ return devicePixelRatio || 1; }));
    const auto drawableH = static_cast<float>(f->window().drawableHeight());
    // Game pixels from the lower left of the box -> CSS pixels from the top left of the page.
    auto place = [&](const engine::Rect& r) {
        // The y axis flips, so the rectangle's top edge is what gets measured. With a ratio of 2,
        // a drawable height of 1600, box.y 100, r.y 200 and a height of 50, y is (1600 - 100 - 200
        // - 50) / 2 = 625.
        return nlohmann::json{{"x", (r.x + static_cast<float>(box.x)) / ratio},
                              {"y", (drawableH - static_cast<float>(box.y) - r.y - r.height) / ratio},
                              {"width", r.width / ratio},
                              {"height", r.height / ratio}};
    };
    j["box"] = place({0, 0, static_cast<float>(box.width), static_cast<float>(box.height)});
    j["paused"] = app_->paused();
    nlohmann::json ui = nlohmann::json::array();
    auto add = [&](const char* kind, const engine::Component& c, const engine::Rect& r) {
        nlohmann::json item = place(r);
        item["kind"] = kind;
        item["path"] = c.gameObject().path();
        ui.push_back(std::move(item));
    };
    for (auto* b : e->findObjectsOfType<engine::Button>(false))
        if (auto* rp = b->gameObject().getComponent<engine::RectPlacement>(); rp && b->isActiveAndEnabled())
            add("button", *b, rp->screenRect());
    for (auto* t : e->findObjectsOfType<engine::Text>(false))
        if (auto* rp = t->gameObject().getComponent<engine::RectPlacement>();
            rp && t->isActiveAndEnabled() && !t->text().empty())
            add("text", *t, rp->screenRect());
    if (auto* in = e->findSystem<engine::InputSystem>())
        for (engine::TouchControl* c : in->touchControls()) {
            if (!c || !c->isActiveAndEnabled()) continue;
            // A stick is drawn as a circle of its reach round its centre; a button fills its rect.
            engine::Rect drawn = c->pixelRect();
            // A centre of (200, 150) and a radius of 80 give the square from (120, 70) with sides
            // of 160.
            if (auto* stick = dynamic_cast<engine::TouchStickControl*>(c)) {
                const float radius = stick->radiusPixels();
                drawn = {stick->center().x - radius, stick->center().y - radius, 2 * radius, 2 * radius};
            }
            add("control", *c, drawn);
        }
    j["ui"] = std::move(ui);
    return j.dump();
}

void BrowserLoop::loadScene(const char* name) {
    if (auto* e = app_->engine()) e->loadScene(name);
}

void BrowserLoop::persistIfChanged() {
    auto* store = app_->store();
    // Several commits in one turn lead to a single save, since only a difference in the count
    // matters.
    if (!store || store->commits() == persistedCommits_) return;
    persistedCommits_ = store->commits();
    // The page's shell queues a write-back when one is already on its way.
    EM_ASM({ Module.persistSave(); });
}

}  // namespace app

// Called by the page (web/shell.html) between turns.
extern "C" {
EMSCRIPTEN_KEEPALIVE void page_hidden() {
    if (auto* loop = app::BrowserLoop::current()) loop->hidden();
}
EMSCRIPTEN_KEEPALIVE void page_shown() {
    if (auto* loop = app::BrowserLoop::current()) loop->shown();
}
EMSCRIPTEN_KEEPALIVE const char* page_probe() {
    // Static so that the returned pointer outlives the call. The next probe overwrites the text,
    // so the page must copy it before asking again.
    static std::string text;
    auto* loop = app::BrowserLoop::current();
    text = loop ? loop->probe() : "null";
    return text.c_str();
}
EMSCRIPTEN_KEEPALIVE void page_load_scene(const char* name) {
    if (auto* loop = app::BrowserLoop::current()) loop->loadScene(name);
}
EMSCRIPTEN_KEEPALIVE void page_context_restored() {
    // Only sets a flag; the GPU objects are rebuilt at the start of the next turn, not inside the
    // page's event.
    if (auto* loop = app::BrowserLoop::current()) loop->contextRestored();
}
}
#endif
