/*
 * Passes control between nested coroutines and notes in their shared RoutineRecord what the
 * suspended one waits for. Awaiting a child gives it the parent's record and makes it the leaf;
 * its end resumes the parent directly. Without a record, a wait suspends and notes nothing.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineFramePool.h"

namespace engine {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.record) p.record->leaf = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    // No parent waits, so the outermost routine has ended. Its frame stays suspended until the
    // handle is destroyed.
    if (p.record) p.record->finished = true;
    return coro::noop_coroutine();
}

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFramePool::allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFramePool::release(frame, size);
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. The exception stops here, so an awaiting parent resumes as
        // if the child had returned.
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
    // Returning the handle enters the child at once, without deepening the call stack.
    return handle_;
}

namespace {
RoutineRecord* recordOf(Routine::Handle h) { return h.promise().record; }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::Frame;
        // The frame the wait began in, not the one it ends in.
        r->waitFrame = Engine::current().time().frameCount;
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineRecord* r = recordOf(h)) {
        r->leaf = h;
        r->wait = RoutineWait::Seconds;
        // An absolute time on the scaled clock: waiting 2 seconds at time 10 stores 12.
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
        // await_ready() has already tested the condition once; one that held then never gets here.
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
