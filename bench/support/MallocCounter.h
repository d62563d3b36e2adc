#pragma once
// malloc calls counted by a benchmark: MallocCounter.cpp replaces malloc, calloc, realloc and the
// aligned forms for the whole process (the graphics driver's libraries included) and tells the
// calls made from the game's own code (this program and the engine's and games' libraries) from
// the rest. The operator new of AllocationCounter.cpp calls malloc too: such a block is told
// apart by the code that called operator new, counted in `newsOurs` when that is the game's.
// Without effect under AddressSanitizer, which owns malloc itself: counting() says so.
#include <cstdint>

namespace benchsupport {

struct MallocCounts {
    uint64_t all = 0;
    uint64_t ours = 0;      // malloc called by the game's code itself
    uint64_t newsOurs = 0;  // operator new called by the game's code
};

/// False in a build whose sanitizer replaces malloc: the counts then stay 0.
bool mallocCounting() noexcept;
/// Finds where the game's own code lies in memory and starts telling operator new's callers apart;
/// call once libraries are loaded, before counting.
void findOwnCode();
MallocCounts mallocCounts() noexcept;

/// The malloc calls made since it was constructed.
class MallocScope {
public:
    MallocScope() noexcept : start_(mallocCounts()) {}
    MallocCounts count() const noexcept {
        const MallocCounts now = mallocCounts();
        return {now.all - start_.all, now.ours - start_.ours, now.newsOurs - start_.newsOurs};
    }

private:
    MallocCounts start_;
};

}  // namespace benchsupport
