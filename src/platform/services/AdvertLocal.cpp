/*
 * Plays pretend adverts on timers and reports them through queued callbacks. After initialize()
 * accepts an identifier, tick() counts down to readiness; show() then starts an advert, which ends
 * by time, by skip or by failure, and the wait begins again. Public calls only change state and
 * queue events, and tick() delivers them. A pump system in each engine drives tick() through
 * tickAll(), which walks a process-wide list of live services and ticks those attached to that
 * engine.
 */
#include "platform/services/AdvertLocal.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/data/GameSettings.h"

namespace platform {
namespace {

// Never freed: the process-wide service may outlive every other static at exit.
AdvertOverlayMaker& overlayMaker() {
    static auto* m = new AdvertOverlayMaker;
    return *m;
}

// Each service adds itself on construction and takes itself out on destruction, so a pointer found
// here is still valid.
std::vector<LocalAdvertService*>& liveServices() {
    static auto* s = new std::vector<LocalAdvertService*>;
    return *s;
}

// Ticks the local services attached to its engine, after the frame's updates, so callbacks land
// on the game thread at a fixed place in the frame.
class AdvertPump final : public engine::System {
public:
    explicit AdvertPump(engine::Engine& e) : engine_(e) {}
    // Detaches the services so that none keeps a pointer to the dead engine.
    ~AdvertPump() override { LocalAdvertService::engineGone(engine_); }
    int order() const override { return 50; }
    // The step passed in is ignored: the advert's timers run on the engine's unscaled time.
    void lateTick(float) override { LocalAdvertService::tickAll(engine_, engine_.time().unscaledDeltaTime); }

private:
    engine::Engine& engine_;
};

bool isGameId(std::string_view id) {
    return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Every engine gets a pump, so a service whose engine ended carries on in the next one.
void addAdvertPumpAtStart() {
    engine::Engine::addStartupHook([](engine::Engine& e) { e.system<AdvertPump>(); });
}

const char* advertResultName(AdvertResult r) {
    switch (r) {
        case AdvertResult::Failed:
            return "Failed";
        case AdvertResult::Skipped:
            return "Skipped";
        case AdvertResult::Finished:
            return "Finished";
    }
    return "?";
}

// A missing key or a value of the wrong type keeps its default, and anything but an object gives
// all defaults. Waits are clamped, so -5 becomes 0 and 100000 becomes 86400.
LocalAdvertSettings LocalAdvertSettings::fromJson(const nlohmann::json& j) {
    LocalAdvertSettings s;
    if (!j.is_object()) return s;
    auto num = [&](const char* key, float& out) {
        // Held to a day: a larger or non-finite wait would leave the advert never ready.
        if (auto it = j.find(key); it != j.end() && it->is_number())
            out = static_cast<float>(std::clamp(it->get<double>(), 0.0, 86400.0));
    };
    num("readyAfterSeconds", s.readyAfterSeconds);
    num("skippableAfterSeconds", s.skippableAfterSeconds);
    num("videoSeconds", s.videoSeconds);
    if (auto it = j.find("testMode"); it != j.end() && it->is_boolean()) s.testMode = it->get<bool>();
    if (auto it = j.find("behaviour"); it != j.end() && it->is_string()) {
        const std::string b = it->get<std::string>();
        if (b == "fail")
            s.behaviour = Behaviour::Fail;
        else if (b == "neverReady")
            s.behaviour = Behaviour::NeverReady;
        else if (b == "play")
            s.behaviour = Behaviour::Play;
        else
            engine::Log::warning("adverts: unknown behaviour \"{}\", playing adverts normally", b);
    }
    return s;
}

LocalAdvertService::LocalAdvertService() { liveServices().push_back(this); }

// The overlay's callbacks check this flag before they touch the service, as copies of them may
// outlive it. Leaving the list makes a tickAll() in progress pass over this service.
LocalAdvertService::~LocalAdvertService() {
    *alive_ = false;
    std::erase(liveServices(), this);
}

void LocalAdvertService::setOverlayMaker(AdvertOverlayMaker maker) { overlayMaker() = std::move(maker); }

// Stops initialize() from reading the game's settings. A wait for readiness already running keeps
// its old length, while the skip and video times are read afresh on each use.
void LocalAdvertService::configure(const LocalAdvertSettings& s) {
    settings_ = s;
    configured_ = true;
}

// Null and repeated listeners are ignored, so nobody hears an event twice.
void LocalAdvertService::addListener(AdvertListener* l) {
    attach();
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void LocalAdvertService::removeListener(AdvertListener* l) {
    // Cleared rather than erased: a listener may leave while callbacks are being delivered.
    std::replace(listeners_.begin(), listeners_.end(), l, static_cast<AdvertListener*>(nullptr));
}

// Does nothing after a first success. A rejected identifier leaves the service uninitialised, so a
// later call with a proper one still works. An explicit testMode wins over the settings.
void LocalAdvertService::initialize(std::string_view gameId, std::optional<bool> testMode) {
    attach();
    if (initialized_) return;
    if (!configured_) {
        if (engine::Engine* e = engine::Engine::currentOrNull())
            settings_ = LocalAdvertSettings::fromJson(
                engine::GameSettings::find(e->settings(), {"services", "adverts"}));
    }
    if (!isGameId(gameId)) {
        queue(Event::Error,
              "adverts: the game identifier \"" + std::string(gameId) + "\" is not 7 decimal digits");
        return;
    }
    gameId_ = std::string(gameId);
    testMode_ = testMode.value_or(settings_.testMode);
    initialized_ = true;
    reload();
}

void LocalAdvertService::reload() {
    ready_ = false;
    untilReady_ = settings_.readyAfterSeconds;
}

// There is one readiness for all placements; the name only has to be non-empty.
bool LocalAdvertService::isReady(std::string_view placement) {
    attach();
    return initialized_ && ready_ && !showing_ && !placement.empty();
}

void LocalAdvertService::show(std::string_view placement) {
    attach();
    const std::string p(placement);
    if (showing_) {
        // No Finish is queued here, since a listener could take it for the end of the advert that
        // is still running.
        queue(Event::Error, "adverts: \"" + p + "\" asked for while an advert is showing");
        return;
    }
    if (!initialized_ || !ready_) {
        // The caller still gets a Finish, so code waiting for a result is not left hanging.
        queue(Event::Error, "adverts: \"" + p + "\" is not ready");
        queue(Event::Finish, p, AdvertResult::Failed);
        return;
    }
    placement_ = p;
    if (settings_.behaviour == LocalAdvertSettings::Behaviour::Fail) {
        queue(Event::Start, p);
        queue(Event::Error, "adverts: \"" + p + "\" could not be played");
        queue(Event::Finish, p, AdvertResult::Failed);
        reload();
        return;
    }
    showing_ = true;
    elapsed_ = 0;
    // A press may be left over from the last advert, if the skip button ended it before tick() saw
    // the press; it would end this one at once.
    backPressed_ = false;
    engine::Engine* e = engine::Engine::currentOrNull();
    if (e && overlayMaker()) {
        // The actions hold the flag weakly and test it on each call, so a button pressed after the
        // service is gone does nothing.
        std::weak_ptr<bool> alive = alive_;
        auto ifAlive = [this, alive](void (LocalAdvertService::*act)()) {
            return [this, alive, act] {
                if (auto a = alive.lock(); a && *a) (this->*act)();
            };
        };
        overlay_ =
            overlayMaker()(*e, {ifAlive(&LocalAdvertService::skip), ifAlive(&LocalAdvertService::back)});
        updateOverlay();
    }
    queue(Event::Start, p);
}

// Ends the advert at once and destroys the overlay, whereas back() leaves a mark for the next
// tick(). With the default 3 seconds, a press at 2.9 is ignored.
void LocalAdvertService::skip() {
    if (!showing_ || elapsed_ < settings_.skippableAfterSeconds) return;
    finish(AdvertResult::Skipped);
}

void LocalAdvertService::back() {
    if (showing_ && elapsed_ >= settings_.skippableAfterSeconds) backPressed_ = true;
}

// Common end of every advert that reached the screen. Readiness starts over, so the next one has
// to be waited for.
void LocalAdvertService::finish(AdvertResult result) {
    showing_ = false;
    overlay_.reset();
    queue(Event::Finish, placement_, result);
    reload();
}

// Timers go first and delivery last, so an event raised here reaches the listeners in the same
// tick. With the default wait of 1 second and steps of 0.25, Ready comes on the fourth tick; a
// wait of 0 still takes one.
void LocalAdvertService::tick(float dt) {
    if (initialized_ && !ready_ && settings_.behaviour != LocalAdvertSettings::Behaviour::NeverReady &&
        !showing_) {
        untilReady_ -= dt;
        if (untilReady_ <= 0) {
            ready_ = true;
            queue(Event::Ready, "video");
        }
    }
    if (showing_) {
        // An overlay that lost its root fails the advert, ahead of a back press or the time
        // running out. Without any overlay the advert simply plays unseen.
        if (overlay_ && !overlay_->root()) {
            queue(Event::Error, "adverts: the advert overlay went away before the advert ended");
            finish(AdvertResult::Failed);
        } else if (backPressed_) {
            finish(AdvertResult::Skipped);
        } else {
            elapsed_ += dt;
            if (elapsed_ >= settings_.videoSeconds)
                finish(AdvertResult::Finished);
            else
                updateOverlay();
        }
    }
    deliver();
}

// Ticks the services attached to this engine and adopts those attached to none. A service of
// another engine is left alone, or its timers would run once for each engine.
void LocalAdvertService::tickAll(engine::Engine& from, float dt) {
    // A callback may create or drop a service, so the walk is over a snapshot. The snapshot's
    // storage is kept from frame to frame (a nested walk, which no caller makes today, gets its own).
    static std::vector<LocalAdvertService*> kept;
    static bool walking = false;
    std::vector<LocalAdvertService*> nested;
    // A nested walk must not refill the vector the outer one is iterating.
    std::vector<LocalAdvertService*>& services = walking ? nested : kept;
    const bool outer = !walking;
    walking = true;
    services.assign(liveServices().begin(), liveServices().end());
    // Looked up again before each use, because an earlier callback may have destroyed the service
    // and left the snapshot's pointer dangling.
    for (LocalAdvertService* s : services)
        if (std::find(liveServices().begin(), liveServices().end(), s) != liveServices().end()) {
            if (!s->attached_) s->attached_ = &from;
            if (s->attached_ == &from) s->tick(dt);
        }
    if (outer) walking = false;
}

// Timers and queued events stay as they are; the next engine to tick adopts the service and
// carries on from there.
void LocalAdvertService::engineGone(engine::Engine& e) {
    for (LocalAdvertService* s : liveServices())
        if (s->attached_ == &e) s->attached_ = nullptr;
}

// Moves the service to the current engine and sees that it has a pump. Without an engine nothing
// changes, and queued events wait until one ticks.
void LocalAdvertService::attach() {
    engine::Engine* e = engine::Engine::currentOrNull();
    if (!e) return;
    if (attached_ != e || !e->findSystem<AdvertPump>()) {
        e->system<AdvertPump>();
        attached_ = e;
    }
}

void LocalAdvertService::queue(Event::Kind kind, std::string text, AdvertResult result) {
    events_.push_back(Event{kind, std::move(text), result});
}

// Runs until the queue is empty, so events queued by a callback are delivered in the same call,
// after those already waiting.
void LocalAdvertService::deliver() {
    std::erase(listeners_, nullptr);
    while (!events_.empty()) {
        // Copied and popped before any callback runs, since callbacks may add to the queue.
        const Event ev = events_.front();
        events_.pop_front();
        if (ev.kind == Event::Error) engine::Log::info("{}", ev.text);
        // A listener added during this event is not in the copy and hears from the next event on.
        const auto listeners = listeners_;
        for (AdvertListener* l : listeners) {
            // Skip listeners removed by an earlier callback of this event.
            if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
            switch (ev.kind) {
                case Event::Ready:
                    l->onAdvertReady(ev.text);
                    break;
                case Event::Error:
                    l->onAdvertError(ev.text);
                    break;
                case Event::Start:
                    l->onAdvertStart(ev.text);
                    break;
                case Event::Finish:
                    l->onAdvertFinish(ev.text, ev.result);
                    break;
            }
        }
        // Drops the slots cleared during this event, so the next copy holds no null to call.
        std::erase(listeners_, nullptr);
    }
}

void LocalAdvertService::updateOverlay() {
    if (overlay_) overlay_->show(elapsed_, settings_.videoSeconds, settings_.skippableAfterSeconds);
}

}  // namespace platform
