#pragma once
// Where the coroutine frames of routines live. A freed frame goes onto the free list of its size
// class and the next routine of that class takes it, so a game that keeps starting the same few
// routines (steps, turns, swings) stops allocating once it has played for a moment. The lists
// are intrusive (a kept frame holds the link to the next), so keeping a frame never allocates.
//
// Not thread-safe, by design: routines are started and ended on the engine's one thread.
#include <cstddef>

namespace engine {

class RoutineFramePool {
public:
    /// Frames are rounded up to a whole number of steps; each step count is one size class.
    static constexpr std::size_t kClassStep = 32;
    /// Larger frames (a routine with a big local array) come from the heap and go back to it.
    static constexpr std::size_t kLargestPooled = 4096;

    static void* allocate(std::size_t size);
    static void release(void* frame, std::size_t size) noexcept;

    struct Counts {
        /// Blocks of the pooled sizes ever taken from the heap.
        std::size_t heapBlocks = 0;
        /// Frames handed out and not yet released, pooled or not.
        std::size_t inUse = 0;
        /// Blocks waiting on the free lists.
        std::size_t kept = 0;
    };
    static Counts counts();
};

}  // namespace engine
