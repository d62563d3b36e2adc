#pragma once
// Delayed calls and routines of one engine, run at their place in the frame: delayed calls that
// are due, then routines that are due. Both stop with the component that owns them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class Scheduler {
public:
    explicit Scheduler(TimeState& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed calls, in scaled time. A period above 0 repeats the call.
    void invoke(Component& owner, std::string_view operation, float delay, float period);
    void invokeFunction(std::function<void()> fn, float delay, Component* owner);
    void cancelInvoke(Component& owner, std::string_view operation);
    bool isInvoking(const Component& owner, std::string_view operation) const;
    /// Runs the calls that are due, in the order they were made.
    void runDelayedCalls();
    /// Drops cancelled and finished calls, keeping their records for reuse (end of frame).
    void retireDelayedCalls();
    /// Adds `count` (negative: gives back) to the delayed calls that objects in play will have
    /// waiting at once, and makes room for all of them now: that many allocate nothing.
    void reserveDelayedCalls(int count);
    size_t reservedDelayedCalls() const { return reservedDelayed_; }

    // Routines.
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& c);
    size_t runningRoutines() const;
    /// Resumes the routines whose wait is over, in the order they were started.
    void runRoutines();
    /// Frees every routine's frames (the engine going away).
    void endRoutines();

    /// A component going away: its delayed calls are cancelled and its routines stopped.
    void forget(const Component& c);

private:
    struct DelayedCall;
    std::unique_ptr<DelayedCall> takeDelayedCall();
    std::unique_ptr<RoutineRecord> takeRoutineRecord();

    TimeState& time_;
    std::vector<std::unique_ptr<DelayedCall>> delayed_;
    std::vector<std::unique_ptr<DelayedCall>> spareDelayedCalls_;
    uint64_t nextDelayedId_ = 0;
    size_t reservedDelayed_ = 0;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    std::vector<std::unique_ptr<RoutineRecord>> spareRoutines_;
    uint64_t nextRoutineId_ = 0;
};

}  // namespace engine
