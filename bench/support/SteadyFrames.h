#pragma once
// Steady play measured frame by frame: the median frame time in microseconds and the heap
// allocations per frame, as counters of the running benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"

namespace benchsupport {

/// Runs `step` once per iteration; returns the allocations all the frames made.
template <class Step>
uint64_t measureSteadyFrames(benchmark::State& state, Step&& step) {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    const AllocationScope running;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    const uint64_t allocations = running.count();
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
    state.counters["median_frame_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    return allocations;
}

}  // namespace benchsupport
