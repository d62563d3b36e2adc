#pragma once
// Routines: C++20 coroutines run by the engine across frames. A routine waits a frame, a number of
// seconds of scaled time, or until a condition holds; it may await another routine. Routines end
// with their owner (destroyed or deactivated).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Coroutine.h"

namespace engine {

struct RoutineRecord;

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;
        coro::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from RoutineFramePool and go back to it, so that a steady game starts its
        // steps, turns and swings without allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Awaiting a routine runs it to its end before the awaiting routine goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

/// Identifies a started routine so that it can be stopped.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class RoutineWait { None, Frame, Seconds, SecondsRealtime, Until, While };

struct RoutineRecord {
    uint64_t id = 0;
    Routine::Handle root;
    Routine::Handle leaf;
    class Component* owner = nullptr;
    std::weak_ptr<struct LifeToken> ownerLife;
    RoutineWait wait = RoutineWait::None;
    double resumeAt = 0;
    uint64_t waitFrame = 0;
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
};

namespace detail {
struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes on the next frame.
struct NextFrame : detail::WaitAwaiterBase {
    void await_suspend(Routine::Handle h) const noexcept;
};
/// Resumes after this many seconds of scaled time (stands still at time scale 0).
struct WaitForSeconds : detail::WaitAwaiterBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept;
};
/// Resumes after this many seconds of unscaled time.
struct WaitForSecondsRealtime : detail::WaitAwaiterBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept;
};
/// Resumes on the first frame the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
/// Resumes on the first frame the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
