#include "engine/core/Routine.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROUTINE_FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROUTINE_FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROUTINE_FRAME_POISON(p, n) ((void)(p), (void)(n))
#define ROUTINE_FRAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.record) p.record->leaf = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.record) p.record->finished = true;
    return coro::noop_coroutine();
}

namespace {

// Freed coroutine frames by size (every frame of one routine function has the same size; a game
// has a few dozen). Under the address sanitizer a kept frame is poisoned, so that a routine touched
// after its end is still caught.
class FramePool {
public:
    void* take(std::size_t size) {
        std::lock_guard lock(mutex_);
        auto& frames = of(size);
        if (frames.empty()) return nullptr;
        void* f = frames.back();
        frames.pop_back();
        ROUTINE_FRAME_UNPOISON(f, size);
        return f;
    }
    /// False when there is no room to keep it.
    bool keep(void* frame, std::size_t size) noexcept {
        try {
            std::lock_guard lock(mutex_);
            of(size).push_back(frame);
        } catch (...) {
            return false;
        }
        ROUTINE_FRAME_POISON(frame, size);
        return true;
    }

private:
    std::vector<void*>& of(std::size_t size) {
        for (auto& [s, f] : bySize_)
            if (s == size) return f;
        bySize_.emplace_back(size, std::vector<void*>{});
        return bySize_.back().second;
    }
    std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::vector<void*>>> bySize_;
};

// Never destroyed: routines may end while static objects are torn down at exit.
FramePool& framePool() {
    static FramePool* pool = new FramePool;
    return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (void* f = framePool().take(size)) return f;
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!framePool().keep(frame, size)) ::operator delete(frame);
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::error("routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->leaf = handle_;
    return handle_;
}

namespace {
RoutineRecord* recordOf(Routine::Handle h) { return h.promise().record; }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::Frame;
        r->waitFrame = Engine::current().time().frameCount;
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::Seconds;
        r->resumeAt = Engine::current().time().time + seconds;
        r->waitFrame = Engine::current().time().frameCount;
    }
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::SecondsRealtime;
        r->resumeAt = Engine::current().time().unscaledTime + seconds;
        r->waitFrame = Engine::current().time().frameCount;
    }
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::Until;
        r->condition = std::move(condition);
        r->waitFrame = Engine::current().time().frameCount;
    }
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::While;
        r->condition = std::move(condition);
        r->waitFrame = Engine::current().time().frameCount;
    }
}

}  // namespace engine
