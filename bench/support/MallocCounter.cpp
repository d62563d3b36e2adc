/*
 * Counts calls to the C allocation functions by defining them over glibc's, and sorts them by
 * whether the calling code belongs to the project. findOwnCode records the address ranges of that
 * code and hooks operator new through the allocation observer; until it has run, only the overall
 * total moves. Each replacement passes its return address to note, which looks it up in those
 * ranges.
 */
#include "MallocCounter.h"

#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "AllocationCounter.h"

namespace {

// Half-open: begin belongs to the range, end does not.
struct Range {
    uintptr_t begin = 0, end = 0;
};
// Fixed room: filled once outside malloc, read inside it.
constexpr int kMaxRanges = 64;
Range gOwn[kMaxRanges];
std::atomic<int> gOwnCount{0};
constinit std::atomic<uint64_t> gAll{0};
constinit std::atomic<uint64_t> gOurs{0};
// One operator new from the project's code adds one to gAll and one here, but nothing to gOurs, so
// gOurs and gNewsOurs never overlap.
constinit std::atomic<uint64_t> gNewsOurs{0};
// Set by operator new just before its own malloc, which is then not the caller's malloc.
constinit thread_local bool tInNew = false;

bool ownLibrary(const char* path) {
    // The program itself has an empty name; the game's libraries are the project's modules.
    if (!path || !*path) return true;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    for (const char* prefix : {"libengine_", "libgame_", "libplatform_", "libapp_"})
        if (std::strncmp(base, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

// Callback for dl_iterate_phdr, where a nonzero result ends the walk. Only executable load
// segments are kept, since a return address always lies in code.
int noteLibrary(dl_phdr_info* info, size_t, void*) {
    if (!ownLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const int n = gOwnCount.load(std::memory_order_relaxed);
        if (n == kMaxRanges) return 1;
        gOwn[n] = {info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz};
        // Stored after the entry is written; the release pairs with the acquire in own, so a
        // reader that sees the new count also sees the range.
        gOwnCount.store(n + 1, std::memory_order_release);
    }
    return 0;
}

bool own(const void* caller) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    const int n = gOwnCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (at >= gOwn[i].begin && at < gOwn[i].end) return true;
    return false;
}

void noteNew(const void* caller) noexcept {
    tInNew = true;
    if (own(caller)) gNewsOurs.fetch_add(1, std::memory_order_relaxed);
}

[[gnu::always_inline]] inline void note(const void* caller) noexcept {
    gAll.fetch_add(1, std::memory_order_relaxed);
    // This malloc serves an operator new that noteNew has already attributed. The flag is cleared
    // so that the thread's next direct call is judged by its own caller.
    if (tInNew) {
        tInNew = false;
        return;
    }
    if (own(caller)) gOurs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace benchsupport {

// Covers the libraries loaded at the time of the call; one loaded later is not recognised until
// this runs again.
void findOwnCode() {
    gOwnCount.store(0);
    dl_iterate_phdr(noteLibrary, nullptr);
    setAllocationObserver(noteNew);
}

MallocCounts mallocCounts() noexcept { return {gAll.load(), gOurs.load(), gNewsOurs.load()}; }

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the replacements below are left out, so the totals kept by note stay at
// zero.
bool mallocCounting() noexcept { return false; }
#else
bool mallocCounting() noexcept { return true; }
#endif

}  // namespace benchsupport

#if !defined(__SANITIZE_ADDRESS__)
// glibc's own entry points, which a program that defines malloc may call.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
    note(__builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
    note(__builtin_return_address(0));
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
    note(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
    note(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    note(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    note(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, n);
    // The error is the return value, and *out is left untouched on failure.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
