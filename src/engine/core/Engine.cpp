#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

// Not owned. The constructor, start() and step() each set it, so with several engines alive the
// static helpers reach the one that was stepped last.
Engine* g_current = nullptr;
// Engines alive, oldest first: the one made current when the current one goes away.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> live;
    return live;
}

std::vector<std::function<void(Engine&)>>& startupHooks() {
    // A function-local static is built on first use, so a hook can be added even from a static
    // initialiser in another source file.
    static std::vector<std::function<void(Engine&)>> hooks;
    return hooks;
}

// Holds the place of a component that left a dispatch list during a frame (its calls do nothing),
// so that the per-frame loops need no test before each call.
class Vacancy final : public Component {};
Component* vacancy() {
    static Vacancy v;
    return &v;
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      settings_(std::make_unique<nlohmann::json>()),
      lists_{SlotList<Component>(&Component::updateSlot_, vacancy()),
             SlotList<Component>(&Component::fixedUpdateSlot_, vacancy()),
             SlotList<Component>(&Component::lateUpdateSlot_, vacancy())},
      startQueue_(&Component::startSlot_),
      scheduler_(time_) {
    previous_ = g_current;
    g_current = this;
    liveEngines().push_back(this);
    assets_ = std::make_unique<Assets>(config_.assetDir, [](bool error, const std::string& text) {
        if (error)
            Log::error(text);
        else
            Log::warning(text);
    });
    Screen::setSize(config_.screenWidth, config_.screenHeight);
    loadSettings();
    for (auto& l : lists_) l.reserve(256);
    startQueue_.reserve(256);
}

// Roots are destroyed with their callbacks. Staged objects, such as kept prototypes, are not among
// rootObjects(), so the second loop releases them, and it calls neither OnDisable nor OnDestroy.
Engine::~Engine() {
    // Callbacks run during the teardown must reach this engine through the static helpers, even if
    // another one is current. That other one is put back at the end.
    Engine* const outer = g_current;
    g_current = this;
    // Objects first: their OnDisable/OnDestroy still talk to the systems.
    for (GameObject* root : rootObjects()) destroyNow(*root);
    while (!objects_.empty()) releaseObject(*objects_.back());
    scheduler_.endRoutines();
    // The order list holds bare pointers to what systems_ owns, so it is emptied first.
    systemOrder_.clear();
    systems_.clear();
    // Not previous_: that engine may be gone already, and a newer one may be the current one.
    std::erase(liveEngines(), this);
    // With three engines alive and the youngest current, destroying the youngest makes the second
    // current, while destroying the oldest leaves the youngest current.
    g_current = outer != this ? outer : (liveEngines().empty() ? nullptr : liveEngines().back());
}

// Ends the program when there is no engine; code that may run without one has to use
// currentOrNull().
Engine& Engine::current() {
    if (!g_current) {
        Log::error("no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::loadSettings() {
    Layers::resetCollisions();  // a matrix read by an earlier engine is not this game's
    auto text = assets_->loadText("game");
    if (!text) return;
    try {
        *settings_ = parseDataFile(*text, "game.json");
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        return;
    }
    if (auto it = settings_->find("layers"); it != settings_->end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            if (!l.value().is_number_integer() || l.value().get<int64_t>() < 0 ||
                l.value().get<int64_t>() >= Layers::kCount)
                continue;
            Layers::setName(l.value().get<int>(), l.key());
        }
    }
    if (auto it = settings_->find("collisionMatrix"); it != settings_->end()) {
        try {
            Layers::readCollisionMatrix(*it, "game.json");
        } catch (const DataError& e) {
            Log::error("{}", e.what());
        }
    }
}

// Hooks stay registered for the life of the program and run once per engine. One added after an
// engine has started is not run for that engine.
void Engine::addStartupHook(std::function<void(Engine&)> hook) { startupHooks().push_back(std::move(hook)); }

bool Engine::start(std::string_view firstScene) {
    g_current = this;
    if (!started_) {
        // Set before the hooks run, so a hook that steps the engine does not set them all off
        // again.
        started_ = true;
        for (auto& h : startupHooks()) h(*this);
    }
    return loadSceneNow(firstScene);
}

// ---------------------------------------------------------------- frame

void Engine::step(float dt) {
    g_current = this;
    if (!started_) {
        started_ = true;
        for (auto& h : startupHooks()) h(*this);
    }
    // Written as a negation so that NaN, which fails every comparison, also becomes 0 and cannot
    // spread into the clocks.
    if (!(dt >= 0)) dt = 0;
    TimeState& t = time_;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // The cap comes before the scale. With a maximum of 0.1 and a timeScale of 0.5, a stall of 2
    // seconds adds 2 to unscaledTime but only 0.05 to time, which also limits how many fixed steps
    // this frame has to catch up on.
    const float capped = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = capped * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    forEachSystem([&](System& s) { s.beginFrame(); });
    runStarts();
    fixedUpdates();
    // A second pass, because fixed steps may have enabled new components: they get Start and their
    // first Update in this same frame. What is first enabled from Update onwards waits for the
    // next frame's first pass.
    runStarts();
    dispatch(0, &Component::Update);
    scheduler_.runDelayedCalls();
    scheduler_.runRoutines();
    forEachSystem([&](System& s) { s.lateTick(t.deltaTime); });
    dispatch(2, &Component::LateUpdate);
    forEachSystem([&](System& s) { s.afterLateUpdate(); });
    forEachSystem([&](System& s) { s.render(); });
    endOfFrame();
}

void Engine::runFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) step(dt);
}

void Engine::runFor(float seconds, float dt) {
    // Rounds up to whole frames: 0.1 seconds at a dt of 0.04 is 2.5, so 3 frames run. The small
    // subtraction keeps a quotient that rounding left a hair above a whole number from costing an
    // extra frame. `dt` must be above zero.
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    runFrames(frames, dt);
}

void Engine::fixedUpdates() {
    TimeState& t = time_;
    // Scaled time is fed in, so a timeScale of 0 adds nothing. With a fixed step of 0.02 and 0.01
    // left over, a frame of 0.035 makes 0.045: two steps run and 0.005 carries over.
    t.accumulator += t.deltaTime;
    // The tolerance lets a step run when rounding left the sum just short of it, which can leave a
    // tiny negative rest that is set to 0 after the loop. fixedDeltaTime must be above zero, or
    // the loop would not end.
    while (t.accumulator + 1e-7 >= t.fixedDeltaTime) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        dispatch(1, &Component::FixedUpdate);
        forEachSystem([&](System& s) { s.fixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
    }
    if (t.accumulator < 0) t.accumulator = 0;
}

void Engine::runStarts() {
    // The size is read on every turn, so a component enabled by another's Start is started in this
    // same pass. Removing an entry leaves a null in its place, which keeps the index valid until
    // the queue is cleared.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_.remove(*c);
        if (c->started_ || !c->onEnabled_) continue;  // queued again when enabled
        // Set before the call: if Start switches the component off and on again, enableComponent()
        // puts it on the frame lists instead of queueing a second Start.
        c->started_ = true;
        Handle<Component> h(c);
        c->Start();
        // Frame calls begin once Start has run (and only if Start left it enabled).
        if (h && c->onEnabled_) addToLists(*c);
    }
    startQueue_.clear();
}

#if defined(__GNUC__) && !defined(__clang__)
// A guess at the callee's type only adds a compare: the lists hold every kind of behaviour.
__attribute__((optimize("no-devirtualize-speculatively")))
#endif
void Engine::dispatch(int list, void (Component::*)()) {
    // The per-frame hot path. The lists hold started components only, and a vacancy where one
    // left during the frame, so each entry is called without a test. Bounds are taken once:
    // what a call adds lands past `n` and waits for the next frame. The buffer is checked after
    // each call (a call may grow the list and move it) without the next load waiting on it.
    auto run = [](const std::vector<Component*>& l, auto call) {
        Component* const* data = l.data();
        const size_t n = l.size();
        for (size_t i = 0; i < n; ++i) {
            call(data[i]);
            if (l.data() != data) [[unlikely]]
                data = l.data();
        }
    };
    switch (list) {
        case 0:
            run(lists_[0].items(), [](Component* c) { c->Update(); });
            break;
        case 1:
            run(lists_[1].items(), [](Component* c) { c->FixedUpdate(); });
            break;
        default:
            run(lists_[2].items(), [](Component* c) { c->LateUpdate(); });
            break;
    }
}

void Engine::endOfFrame() {
    // Destroys come first so that compactLists() closes the gaps they leave. The scene change
    // comes last, when the frame's walks over the lists are over.
    runPendingDestroys(0);
    scheduler_.retireDelayedCalls();
    compactLists();
    if (scenePending_) {
        // Cleared before the load, so that a request made while the new scene comes alive stays
        // set for the end of the next frame.
        scenePending_ = false;
        replaceScene(pendingScene_);
    }
}

// Handles the entries from index `from` on. The end of a frame passes 0 for all of them, while
// replaceScene() passes the old length to reach only what its new objects asked for.
void Engine::runPendingDestroys(size_t from) {
    if (pendingDestroys_.size() > from) {
        const double now = time_.time;
        // Index loop: OnDestroy may ask for more destroys, which then run this frame too.
        for (size_t i = from; i < pendingDestroys_.size(); ++i) {
            if (pendingDestroys_[i].due > now + 1e-9) continue;
            // Copied out and emptied before the destroy, because a callback may append to the
            // vector and move its storage. An emptied entry has nothing left to destroy if it is
            // met again.
            PendingDestroy d = pendingDestroys_[i];
            pendingDestroys_[i].due = -1;  // done
            pendingDestroys_[i].object.reset();
            pendingDestroys_[i].component.reset();
            if (GameObject* g = d.object.get())
                destroyNow(*g);
            else if (Component* c = d.component.get())
                destroyComponentNow(*c);
        }
        // Also drops entries whose target died by another path before its time came.
        std::erase_if(pendingDestroys_,
                      [](const PendingDestroy& d) { return d.due < 0 || (!d.object && !d.component); });
    }
}

void Engine::dropSpentDestroys() {
    std::erase_if(pendingDestroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
}

}  // namespace engine
