/*
 * Keeps two lists, delayed calls and coroutine routines, and walks each by index when its run
 * method is called, judging what is due by the shared TimeState. Stopping or cancelling just sets
 * a flag, so callbacks may add, stop and cancel entries while a walk is under way. Flagged
 * routines are destroyed in the second half of runRoutines; flagged delayed calls wait for
 * retireDelayedCalls, which must not run inside runDelayedCalls. Both steps move finished records
 * to spare lists that later starts draw from.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// The shared token outlives its component, so it can be tested where following the owner pointer
// could not.
bool alive(const std::shared_ptr<LifeToken>& t) { return t && t->object; }

}  // namespace

// A record carries either fn or an operation name, and fn wins when set. A period of 0 or less
// means a single run; owner may be null for plain functions.
struct Scheduler::DelayedCall {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> life;
    std::string operation;
    std::function<void()> fn;
    double due = 0;
    double period = -1;
    bool cancelled = false;
};

// Keeps a reference, so the TimeState must outlive the scheduler.
Scheduler::Scheduler(TimeState& time) : time_(time) {
    routines_.reserve(64);
    spareRoutines_.reserve(64);
    delayed_.reserve(64);
}

Scheduler::~Scheduler() { endRoutines(); }

// Spare records are not walked, since their frames were destroyed when they were retired. Clearing
// the list makes a second call harmless.
void Scheduler::endRoutines() {
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::invoke(Component& owner, std::string_view operation, float delay, float period) {
    const TypeInfo* info = owner.typeInfo();
    if (!info || !info->findOperation(operation)) {
        Log::error("cannot invoke '{}' on '{}': {} has no such operation", operation,
                   owner.gameObject().path(), owner.typeName());
        return;
    }
    auto d = takeDelayedCall();
    d->id = ++nextDelayedId_;
    d->owner = &owner;
    d->life = owner.lifeToken();
    d->operation.assign(operation);
    // A negative delay counts as 0. The due time is in scaled seconds, so the wait stretches or
    // halts with the time scale.
    d->due = time_.time + std::max(0.0f, delay);
    d->period = period;
    delayed_.push_back(std::move(d));
}

std::unique_ptr<Scheduler::DelayedCall> Scheduler::takeDelayedCall() {
    // Records of finished calls are kept for reuse (their name's storage too): a call that arms
    // itself again each time it runs is the common way to repeat, and must not allocate per frame.
    if (spareDelayedCalls_.empty()) return std::make_unique<DelayedCall>();
    std::unique_ptr<DelayedCall> d = std::move(spareDelayedCalls_.back());
    spareDelayedCalls_.pop_back();
    d->cancelled = false;
    d->period = -1;
    d->operation.clear();
    return d;
}

void Scheduler::invokeFunction(std::function<void()> fn, float delay, Component* owner) {
    auto d = takeDelayedCall();
    d->id = ++nextDelayedId_;
    d->owner = owner;
    if (owner) d->life = owner->lifeToken();
    d->fn = std::move(fn);
    d->due = time_.time + std::max(0.0f, delay);
    delayed_.push_back(std::move(d));
}

// An empty name matches every call of the owner, including those made with invokeFunction. Those
// have an empty operation, so a specific name leaves them alone.
void Scheduler::cancelInvoke(Component& owner, std::string_view operation) {
    for (auto& d : delayed_)
        if (d->owner == &owner && (operation.empty() || d->operation == operation)) d->cancelled = true;
}

// A one-shot call is flagged before it runs, so asking from inside its own callback gives false
// unless it was armed again; a repeating call still gives true.
bool Scheduler::isInvoking(const Component& owner, std::string_view operation) const {
    for (const auto& d : delayed_)
        if (!d->cancelled && d->owner == &owner && (operation.empty() || d->operation == operation))
            return true;
    return false;
}

void Scheduler::runDelayedCalls() {
    // The small slack lets a call whose due time is off by floating-point rounding still run in
    // the intended frame.
    const double now = time_.time + 1e-9;
    // The size is read anew at each step, so a call added by a callback with zero delay is reached
    // in this same pass.
    for (size_t i = 0; i < delayed_.size(); ++i) {
        DelayedCall* d = delayed_[i].get();
        if (d->cancelled || d->due > now) continue;
        if (d->owner && !alive(d->life)) {
            d->cancelled = true;
            continue;
        }
        // Rescheduling comes before the call, so a callback that cancels itself has the last word.
        // A repeat runs once per pass: due at 1.0 with period 0.5 and the time at 2.2, it runs
        // now, becomes due at 1.5 and catches up over the next passes.
        if (d->period > 0)
            d->due += d->period;
        else
            d->cancelled = true;
        if (d->fn) {
            d->fn();  // entries stay in place until the end of the frame, whatever the call does
        } else if (!d->owner->call(d->operation)) {
            Log::error("delayed call '{}' on '{}' failed", d->operation, d->owner->gameObject().path());
        }
    }
}

void Scheduler::retireDelayedCalls() {
    size_t w = 0;
    for (size_t r = 0; r < delayed_.size(); ++r) {
        if (delayed_[r]->cancelled) {
            DelayedCall& d = *delayed_[r];
            // Releases the token and whatever the function captured now, rather than when the
            // record is next reused.
            d.owner = nullptr;
            d.life.reset();
            d.fn = nullptr;
            spareDelayedCalls_.push_back(std::move(delayed_[r]));
            continue;
        }
        if (w != r) delayed_[w] = std::move(delayed_[r]);
        ++w;
    }
    delayed_.resize(w);
}

// The total never drops below 0, and giving back frees no memory. With 100 reserved, 30 waiting
// and 20 spare, 50 new records are made.
void Scheduler::reserveDelayedCalls(int count) {
    reservedDelayed_ =
        static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(reservedDelayed_) + count));
    delayed_.reserve(reservedDelayed_);
    spareDelayedCalls_.reserve(reservedDelayed_);
    for (size_t records = delayed_.size() + spareDelayedCalls_.size(); records < reservedDelayed_; ++records)
        spareDelayedCalls_.push_back(std::make_unique<DelayedCall>());
}

void Scheduler::forget(const Component& c) {
    for (auto& d : delayed_)
        if (d->owner == &c) d->cancelled = true;
    stopRoutinesOf(c);
}

// ---------------------------------------------------------------- routines

RoutineId Scheduler::startRoutine(Component& owner, Routine routine) {
    // Ownership of the coroutine passes to this function here, so the early exit for an inactive
    // object has to destroy it.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::error("routine cannot start: '{}' is inactive", owner.gameObject().path());
        h.destroy();
        return {};
    }
    auto rec = takeRoutineRecord();
    rec->id = ++nextRoutineId_;
    rec->root = h;
    rec->leaf = h;
    rec->owner = &owner;
    rec->ownerLife = owner.lifeToken();
    // Linked before the first resume, because the body runs right here until it first suspends.
    h.promise().record = rec.get();
    RoutineRecord* r = rec.get();
    const RoutineId id{r->id};
    routines_.push_back(std::move(rec));
    // While this is set, runRoutines neither resumes nor destroys the routine. The raw pointer
    // stays valid even if the body starts others and the list grows, since records live on the
    // heap.
    r->running = true;
    r->leaf.resume();
    r->running = false;
    return id;
}

std::unique_ptr<RoutineRecord> Scheduler::takeRoutineRecord() {
    // Like delayed calls, records of ended routines are kept: an axe swing or a step starts one.
    if (spareRoutines_.empty()) return std::make_unique<RoutineRecord>();
    std::unique_ptr<RoutineRecord> r = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
    *r = RoutineRecord{};
    return r;
}

// Frames are left intact here, which lets a routine stop itself while its own code is running.
void Scheduler::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id.value) r->finished = true;
}

void Scheduler::stopRoutinesOf(const Component& c) {
    for (auto& r : routines_)
        if (r->owner == &c) r->finished = true;
}

size_t Scheduler::runningRoutines() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->finished; }));
}

void Scheduler::runRoutines() {
    const uint64_t frame = time_.frameCount;
    const double now = time_.time + 1e-9;
    const double unow = time_.unscaledTime + 1e-9;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineRecord* r = routines_[i].get();
        if (r->finished || r->running) continue;
        if (r->ownerLife.expired() || !r->ownerLife.lock()->object) {
            r->finished = true;
            continue;
        }
        // A waitFrame of 7 is skipped in frame 7 and looked at from frame 8 on.
        if (r->waitFrame >= frame) continue;  // waits set this frame resume next frame at the earliest
        bool ready = false;
        switch (r->wait) {
            case RoutineWait::Frame:
                ready = true;
                break;
            case RoutineWait::Seconds:
                ready = now >= r->resumeAt;
                break;
            case RoutineWait::SecondsRealtime:
                ready = unow >= r->resumeAt;
                break;
            case RoutineWait::Until:
                // Without a condition, Until never becomes ready, while While is ready at once.
                ready = r->condition && r->condition();
                break;
            case RoutineWait::While:
                ready = !r->condition || !r->condition();
                break;
            case RoutineWait::None:
                ready = false;
                break;
        }
        // The flag is tested again because the condition just called may have stopped this
        // routine.
        if (!ready || r->finished) continue;
        // The old wait is cleared before resuming, so that a new one set by the body is not
        // overwritten. A body that suspends without setting one stays at None and is not resumed
        // here.
        r->condition = nullptr;
        r->wait = RoutineWait::None;
        r->running = true;
        r->leaf.resume();
        r->running = false;
    }
    // Drop ended routines; stable so that resumption order stays the start order.
    size_t w = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        // A routine still on the call stack keeps its frame until a later pass.
        if (routines_[i]->finished && !routines_[i]->running) {
            RoutineRecord& ended = *routines_[i];
            ended.root.destroy();
            ended.condition = nullptr;
            ended.ownerLife.reset();
            spareRoutines_.push_back(std::move(routines_[i]));
            continue;
        }
        if (w != i) routines_[w] = std::move(routines_[i]);
        ++w;
    }
    routines_.resize(w);
}

}  // namespace engine
