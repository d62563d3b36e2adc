#include "engine/core/RoutineFramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROUTINE_FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROUTINE_FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROUTINE_FRAME_POISON(p, n) ((void)(p), (void)(n))
#define ROUTINE_FRAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

constexpr std::size_t kClasses = RoutineFramePool::kLargestPooled / RoutineFramePool::kClassStep;

// A kept block holds the link to the next one in its last word: the first words of a coroutine
// frame are its resume and destroy entries, which a routine used after its end would touch, so
// they stay poisoned; and the link itself must not be, or the leak checker could not follow the
// list.
struct FreeLink {
    void* next;
};

// Plain constant-initialised data with no destructor: routines may still end while static objects
// are torn down at exit, and the kept blocks stay reachable from here (not leaks).
constinit void* gFree[kClasses] = {};
constinit RoutineFramePool::Counts gCounts{};

/// The class of a pooled size (1 .. kLargestPooled): sizes 1-32 are class 0, 33-64 class 1, ...
std::size_t classOf(std::size_t size) { return (size - 1) / RoutineFramePool::kClassStep; }
std::size_t blockSize(std::size_t cls) { return (cls + 1) * RoutineFramePool::kClassStep; }
bool pooled(std::size_t size) { return size > 0 && size <= RoutineFramePool::kLargestPooled; }
FreeLink* linkOf(void* block, std::size_t cls) {
    return reinterpret_cast<FreeLink*>(static_cast<char*>(block) + blockSize(cls) - sizeof(FreeLink));
}

}  // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    if (!pooled(size)) {
        void* frame = ::operator new(size);
        ++gCounts.inUse;
        return frame;
    }
    const std::size_t cls = classOf(size);
    void* frame = gFree[cls];
    if (frame) {
        // Under the address sanitizer a kept block is poisoned, so that a routine touched after
        // its end is still caught; it opens again as it is handed out.
        ROUTINE_FRAME_UNPOISON(frame, blockSize(cls));
        gFree[cls] = linkOf(frame, cls)->next;
        --gCounts.kept;
    } else {
        frame = ::operator new(blockSize(cls));
        ++gCounts.heapBlocks;
    }
    ++gCounts.inUse;
    return frame;
}

void RoutineFramePool::release(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    --gCounts.inUse;
    if (!pooled(size)) {
        ::operator delete(frame);
        return;
    }
    const std::size_t cls = classOf(size);
    ::new (linkOf(frame, cls)) FreeLink{gFree[cls]};
    gFree[cls] = frame;
    ++gCounts.kept;
    ROUTINE_FRAME_POISON(frame, blockSize(cls) - sizeof(FreeLink));
}

RoutineFramePool::Counts RoutineFramePool::counts() { return gCounts; }

}  // namespace engine
