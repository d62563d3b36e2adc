// Preference store latency: the menu reads a handful of keys several times a second and writes on
// events, so a read must stay in the microseconds and a write must not stall a frame.
// Each benchmark also times every call on its own and reports the median and 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/PreferenceStore.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path gDir;
std::unique_ptr<platform::PreferenceStore> gStore;
std::vector<std::string> gKeys;

// A save the size of the dragon game's: a few dozen keys, mostly integers.
void fill(platform::PreferenceStore& store) {
    for (int i = 0; i < 40; ++i) {
        gKeys.push_back("PlayerLevel" + std::to_string(i));
        store.setInt(gKeys.back(), i);
    }
    store.setString("HeartTime", "3-1296300");
    store.setString("CongratulationTime", "3-1296000");
}

void report(benchmark::State& state, std::vector<double>& samplesNs) {
    if (samplesNs.empty()) return;
    std::sort(samplesNs.begin(), samplesNs.end());
    state.counters["p50_us"] = samplesNs[samplesNs.size() / 2] / 1000.0;
    state.counters["p99_us"] = samplesNs[samplesNs.size() * 99 / 100] / 1000.0;
}

template <class F>
void timed(benchmark::State& state, F&& call) {
    std::vector<double> samples;
    samples.reserve(1 << 20);
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        call(i++);
        const auto t1 = Clock::now();
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    report(state, samples);
}

void BM_GetInt(benchmark::State& state) {
    timed(state, [](size_t i) { benchmark::DoNotOptimize(gStore->getInt(gKeys[i % gKeys.size()], -1)); });
}

void BM_GetIntMissing(benchmark::State& state) {
    timed(state, [](size_t) { benchmark::DoNotOptimize(gStore->getInt("GameDiamonds", 0)); });
}

void BM_GetString(benchmark::State& state) {
    timed(state, [](size_t) { benchmark::DoNotOptimize(gStore->getString("HeartTime", "0")); });
}

void BM_HasKey(benchmark::State& state) {
    timed(state, [](size_t i) { benchmark::DoNotOptimize(gStore->hasKey(gKeys[i % gKeys.size()])); });
}

void BM_SetInt(benchmark::State& state) {
    timed(state, [](size_t i) { gStore->setInt("GameCoins", static_cast<int32_t>(i)); });
}

BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetIntMissing)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HasKey)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SetInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The store lives where the benchmark is told to measure (TMPDIR), since the file system decides
    // what a write costs.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "bench-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    gDir = pattern;
    gStore = platform::PreferenceStore::open(gDir);
    fill(*gStore);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    gStore.reset();
    std::filesystem::remove_all(gDir);
    return 0;
}
