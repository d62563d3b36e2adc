// Heap allocations per frame in a steady scene: repeating delayed calls, one-shot delayed calls
// that re-arm themselves, routines waiting frames and seconds, and behaviours following one
// another through handles. Global operator new is
// replaced to count; the target is none at all once the scene runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;

class Ticker : public Behaviour {
public:
    int ticks = 0;
    Handle<GameObject> leader;
    Handle<Ticker> partner;
    void Start() override { invokeRepeating("Tick", 0.01f, 0.05f); }
    void Update() override {
        // Handles in use every frame: test, dereference, follow.
        if (leader) transform().setPosition(leader->transform().position() + Vector3(1, 0, 0));
        if (partner && partner->ticks > ticks + 100) ticks = partner->ticks;
    }
    void Tick() { ++ticks; }
};

// The other common way to repeat: a one-shot delayed call that the called operation arms again.
class Rearmer : public Behaviour {
public:
    int shots = 0;
    void Start() override { invoke("FireAndReloadTheLauncher", 0.05f); }
    void FireAndReloadTheLauncher() {
        ++shots;
        invoke("FireAndReloadTheLauncher", 0.05f);
    }
};

ENGINE_REGISTER_AT_START(Ticker, "AllocBenchTicker") { t.op("Tick", &Ticker::Tick); }
// A target whose operation name is too long to be stored inside its string.
class Counter : public Behaviour {
public:
    int count = 0;
    void CountOneMoreTimeForTheListeners() { ++count; }
};

ENGINE_REGISTER_AT_START(Counter, "AllocBenchCounter") {
    t.op("CountOneMoreTimeForTheListeners", &Counter::CountOneMoreTimeForTheListeners);
}
ENGINE_REGISTER_AT_START(Rearmer, "AllocBenchRearmer") {
    t.op("FireAndReloadTheLauncher", &Rearmer::FireAndReloadTheLauncher);
}

Routine everyFrame(Ticker& t) {
    for (;;) {
        ++t.ticks;
        co_await NextFrame{};
    }
}

Routine everyFewSeconds(Ticker& t, float seconds) {
    for (;;) {
        co_await WaitForSeconds(seconds);
        co_await WaitUntil([&t] { return t.ticks >= 0; });
        ++t.ticks;
    }
}

struct Scene {
    std::unique_ptr<Engine> engine;
    explicit Scene(int objects) {
        Log::setLevel(LogLevel::Warning);
        EngineConfig config;
        config.assetDir = ENGINE_ASSET_DIR;
        engine = std::make_unique<Engine>(config);
        std::vector<Ticker*> all;
        for (int i = 0; i < objects; ++i) {
            GameObject& go = engine->createObject("Ticker " + std::to_string(i));
            Ticker& t = go.addComponent<Ticker>();
            if (!all.empty()) {
                t.leader = &all.back()->gameObject();
                t.partner = all.front();
            }
            all.push_back(&t);
            t.startRoutine(everyFrame(t));
            t.startRoutine(everyFewSeconds(t, 0.1f + 0.01f * static_cast<float>(i % 10)));
            if (i % 4 == 0) go.addComponent<Rearmer>();
        }
        engine->runFrames(120);  // past every first delay, lists and queues at their steady size
    }
};

void BM_SteadySceneFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    uint64_t frames = 0;
    const benchsupport::AllocationScope running;
    for (auto _ : state) {
        scene.engine->step(1.0f / 60.0f);
        ++frames;
    }
    const uint64_t allocations = running.count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(scene.engine->runningRoutines());
}
BENCHMARK(BM_SteadySceneFrame)->Arg(100)->Arg(1000);

// An event list with a code listener and a wired listener with a long operation name: an invoke
// must still allocate nothing.
void BM_EventListInvoke(benchmark::State& state) {
    Log::setLevel(LogLevel::Warning);
    Engine engine;
    GameObject& go = engine.createObject("Launcher");
    Counter& target = go.addComponent<Counter>();
    VoidEvent event;
    PersistentListener wired;
    wired.target = &go;
    wired.operation = "CountOneMoreTimeForTheListeners";
    event.persistent().push_back(wired);
    int heard = 0;
    event.addListener([&heard] { ++heard; });
    event.invoke();
    const benchsupport::AllocationScope running;
    for (auto _ : state) event.invoke();
    state.counters["allocs_per_invoke"] =
        static_cast<double>(running.count()) / static_cast<double>(state.iterations());
    state.counters["calls_per_invoke"] =
        static_cast<double>(target.count) / static_cast<double>(state.iterations() + 1);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_EventListInvoke);

}  // namespace

BENCHMARK_MAIN();
