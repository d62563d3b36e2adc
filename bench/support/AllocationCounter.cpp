/*
 * Replaces the global operator new and delete families with versions that count each allocation
 * and then use the C allocator. Each new form passes its own return address to counted or
 * countedAligned, which go through noteAllocation before asking for memory, so failed requests are
 * counted too. The throwing forms add orThrow on top; the nothrow forms hand the null back. The
 * counter and the observer pointer are shared by all threads as relaxed atomics.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// These replace the global allocation functions, so every block is made by malloc or
// aligned_alloc and freed by free; GCC cannot see that each delete below only ever receives what
// the matching new returned.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Constant-initialised, so it is ready for allocations made by other static initialisers.
constinit std::atomic<uint64_t> gAllocations{0};
constinit std::atomic<benchsupport::AllocationObserver> gObserver{nullptr};

void noteAllocation(const void* caller) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // The pointer is loaded once and tested and called from that copy, so a concurrent reset to
    // null cannot slip in between.
    if (auto observe = gObserver.load(std::memory_order_relaxed)) observe(caller);
}

void* counted(std::size_t n, const void* caller) noexcept {
    noteAllocation(caller);
    // malloc(0) may return null, which orThrow would take for exhausted memory, so an empty
    // request asks for one byte.
    return std::malloc(n ? n : 1);
}

void* countedAligned(std::size_t n, std::align_val_t a, const void* caller) noexcept {
    noteAllocation(caller);
    const auto al = static_cast<std::size_t>(a);
    // aligned_alloc wants a size that is a whole number of alignments, and never zero.
    const std::size_t size = ((n ? n : 1) + al - 1) / al * al;
    // With 16-byte alignment, n = 20 gives (20 + 15) / 16 * 16 = 32, and n = 0 gives 16.
    return std::aligned_alloc(al, size);
}

void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace benchsupport {

uint64_t allocationCount() noexcept { return gAllocations.load(std::memory_order_relaxed); }

void setAllocationObserver(AllocationObserver observer) noexcept {
    gObserver.store(observer, std::memory_order_relaxed);
}

}  // namespace benchsupport

// The return address has to be read here: taken inside counted, it would point into operator new
// rather than at the code that asked for memory.
void* operator new(std::size_t n) { return orThrow(counted(n, __builtin_return_address(0))); }
void* operator new[](std::size_t n) { return orThrow(counted(n, __builtin_return_address(0))); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n, __builtin_return_address(0));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n, __builtin_return_address(0));
}
void* operator new(std::size_t n, std::align_val_t a) {
    return orThrow(countedAligned(n, a, __builtin_return_address(0)));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return orThrow(countedAligned(n, a, __builtin_return_address(0)));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAligned(n, a, __builtin_return_address(0));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAligned(n, a, __builtin_return_address(0));
}

// Size and alignment can be ignored in all these forms, because free accepts blocks from both
// malloc and aligned_alloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
