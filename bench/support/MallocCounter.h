#pragma once
// malloc calls counted by a benchmark: MallocCounter.cpp replaces malloc, calloc, realloc and the
// aligned forms for the whole process (the graphics driver's libraries included) and tells the
// calls made from the game's own code (this program and the engine's and games' libraries) from
// the rest. Without effect under AddressSanitizer, which owns malloc itself: counting() says so.
#include <cstdint>

namespace benchsupport {

struct MallocCounts {
    uint64_t all = 0;
    uint64_t ours = 0;
};

/// False in a build whose sanitizer replaces malloc: the counts then stay 0.
bool mallocCounting() noexcept;
/// Finds where the game's own code lies in memory; call once libraries are loaded, before counting.
void findOwnCode();
MallocCounts mallocCounts() noexcept;

/// The malloc calls made since it was constructed.
class MallocScope {
public:
    MallocScope() noexcept : start_(mallocCounts()) {}
    MallocCounts count() const noexcept {
        const MallocCounts now = mallocCounts();
        return {now.all - start_.all, now.ours - start_.ours};
    }

private:
    MallocCounts start_;
};

}  // namespace benchsupport
