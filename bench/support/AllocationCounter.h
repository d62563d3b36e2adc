#pragma once
// Heap allocations counted by the benchmarks. AllocationCounter.cpp replaces every form of the
// global operator new (and the matching deletes) for the whole program, so allocations made
// inside the engine's shared libraries are counted too. A benchmark that calls allocationCount()
// pulls that object file, and with it the replacements, into its executable.
#include <cstdint>

namespace benchsupport {

/// Allocations made through any global operator new or new[] since the program started.
uint64_t allocationCount() noexcept;

/// Called at every allocation while set (null: none) with the address operator new returns to,
/// e.g. to find out where they come from. It runs inside operator new, so whatever it calls that
/// allocates comes back into it.
using AllocationObserver = void (*)(const void* caller) noexcept;
void setAllocationObserver(AllocationObserver observer) noexcept;

/// The allocations made since it was constructed.
class AllocationScope {
public:
    AllocationScope() noexcept : start_(allocationCount()) {}
    uint64_t count() const noexcept { return allocationCount() - start_; }

private:
    uint64_t start_;
};

}  // namespace benchsupport
