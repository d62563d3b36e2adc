// Object bookkeeping at scale: spawning and deactivating many behaviours in one frame (each
// leaves the start queue before it ever starts), and finding objects by name and tag among
// 10,000 of them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;

class Walker : public Behaviour {
public:
    int steps = 0;
    void Start() override { ++steps; }
    void Update() override { ++steps; }
};

std::unique_ptr<Engine> makeEngine() {
    Log::setLevel(LogLevel::Warning);
    EngineConfig config;
    config.assetDir = ENGINE_ASSET_DIR;
    return std::make_unique<Engine>(config);
}

// One frame in which `n` objects are made and then switched off before their Start (a wave
// spawned and pooled at once), then the end of the frame that destroys them.
void BM_SpawnAndDeactivateInOneFrame(benchmark::State& state) {
    auto engine = makeEngine();
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> made(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            GameObject& go = engine->createObject("Walker");
            go.addComponent<Walker>();
            made[static_cast<size_t>(i)] = &go;
        }
        for (GameObject* go : made) go->setActive(false);
        for (GameObject* go : made) engine->destroy(go);
        engine->step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SpawnAndDeactivateInOneFrame)->Arg(1600)->Unit(benchmark::kMicrosecond);

struct Crowd {
    std::unique_ptr<Engine> engine = makeEngine();
    explicit Crowd(int n) {
        // Mostly unique names, a few shared tags, the searched-for objects made last.
        for (int i = 0; i < n; ++i) {
            GameObject& go = engine->createObject("Thing " + std::to_string(i));
            go.setTag(i % 10 == 0 ? "Coin" : "Untagged");
        }
        engine->createObject("Player").setTag("Player");
        engine->step(1.0f / 60.0f);
    }
};

void BM_FindByName(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crowd.engine->find("Player"));
}
BENCHMARK(BM_FindByName)->Arg(10000);

void BM_FindByPath(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crowd.engine->find("/Player"));
}
BENCHMARK(BM_FindByPath)->Arg(10000);

void BM_FindWithTag(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crowd.engine->findWithTag("Player"));
}
BENCHMARK(BM_FindWithTag)->Arg(10000);

// Every tenth object: the result is a tenth of the crowd, so this is bound by the copy.
void BM_FindAllWithTagIntoABuffer(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    std::vector<GameObject*> found;
    crowd.engine->findAllWithTag("Coin", found);
    const benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        crowd.engine->findAllWithTag("Coin", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindAllWithTagIntoABuffer)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
