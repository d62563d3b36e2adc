// Preference store latency: the menu reads a handful of keys every frame and writes on events, so
// a read must cost next to nothing and a write must not stall a frame.
// Each benchmark also times every call on its own and reports the median and 99th percentile.
// BM_GetIntFromSqlite is the baseline: the query a read made before the store kept its values in
// memory, on a save file set up the same way (WAL, exclusive lock), in the same process.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

void BM_GetIntFromSqlite(benchmark::State& state) {
    const std::filesystem::path file = gDir / "baseline.db";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_exec(
        db,
        "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT NOT NULL PRIMARY KEY, value NOT NULL) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2)", -1, &put, nullptr);
    for (size_t i = 0; i < gKeys.size(); ++i) {
        sqlite3_bind_text(put, 1, gKeys[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(put, 2, static_cast<int64_t>(i));
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get,
                       nullptr);
    timed(state, [&](size_t i) {
        const std::string& key = gKeys[i % gKeys.size()];
        sqlite3_bind_text64(get, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        int32_t v = -1;
        if (sqlite3_step(get) == SQLITE_ROW) v = static_cast<int32_t>(sqlite3_column_int64(get, 0));
        sqlite3_reset(get);
        benchmark::DoNotOptimize(v);
    });
    sqlite3_finalize(get);
    sqlite3_close_v2(db);
}

BENCHMARK(BM_GetIntFromSqlite)->Repetitions(5)->ReportAggregatesOnly(true);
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
