// Per-frame dispatch: 1,000 behaviours with Update and FixedUpdate driven by Engine::step (one
// fixed step a frame), against a plain loop making the same two virtual calls on the same
// objects. The engine's frame should stay within 1.5x of the plain loop.
//
// Behaviours live in a module library of their own, as game code does, with the plain loop beside
// them. A second pair has them in this benchmark's own file. The run ends with the two ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/DispatchSubjects.h"

namespace {

using namespace engine;

constexpr int kBehaviours = 1000;
constexpr float kFrame = benchsupport::kMoverStep;  // the fixed step: exactly one a frame

class ExeMover : public Behaviour {
public:
    float position = 0, velocity = 1;
    void FixedUpdate() override { velocity *= 0.999f; }
    void Update() override { position += velocity * kFrame; }
};

struct World {
    std::unique_ptr<Engine> engine;
    std::vector<Component*> behaviours;
    explicit World(bool inLibrary) {
        Log::setLevel(LogLevel::Warning);
        engine = std::make_unique<Engine>();
        for (int i = 0; i < kBehaviours; ++i) {
            GameObject& go = engine->createObject("Mover " + std::to_string(i));
            behaviours.push_back(inLibrary ? benchsupport::addMover(go) : &go.addComponent<ExeMover>());
        }
        engine->time().fixedDeltaTime = kFrame;
        engine->runFrames(10, kFrame);  // every Start done
    }
};

void engineFrame(benchmark::State& state, bool inLibrary) {
    World w(inLibrary);
    const uint64_t frames0 = w.engine->time().frameCount;
    const double fixed0 = w.engine->time().fixedTime;
    for (auto _ : state) w.engine->step(kFrame);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    const double frames = static_cast<double>(w.engine->time().frameCount - frames0);
    state.counters["fixed_steps_per_frame"] =
        frames > 0 ? (w.engine->time().fixedTime - fixed0) / kFrame / frames : 0;
}

void BM_EngineFrame_LibraryBehaviours(benchmark::State& state) { engineFrame(state, true); }
void BM_PlainLoop_LibraryBehaviours(benchmark::State& state) {
    World w(true);
    for (auto _ : state) {
        benchsupport::plainFrame(w.behaviours);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}

void BM_EngineFrame_ExeBehaviours(benchmark::State& state) { engineFrame(state, false); }
void BM_PlainLoop_ExeBehaviours(benchmark::State& state) {
    World w(false);
    for (auto _ : state) {
        for (Component* c : w.behaviours) c->FixedUpdate();
        for (Component* c : w.behaviours) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}

// The frame's fixed share: the systems of every linked module (input, physics, render...) with
// nothing to dispatch.
void BM_EngineFrame_NoBehaviours(benchmark::State& state) {
    Log::setLevel(LogLevel::Warning);
    Engine engine;
    engine.time().fixedDeltaTime = kFrame;
    engine.runFrames(10, kFrame);
    for (auto _ : state) engine.step(kFrame);
}

BENCHMARK(BM_EngineFrame_NoBehaviours);
BENCHMARK(BM_EngineFrame_LibraryBehaviours);
BENCHMARK(BM_PlainLoop_LibraryBehaviours);
BENCHMARK(BM_EngineFrame_ExeBehaviours);
BENCHMARK(BM_PlainLoop_ExeBehaviours);

// Prints engine / plain for each pair after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The fastest repetition of each, in CPU time: the least disturbed by whatever else runs
        // (the median when only aggregates are reported).
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            auto [it, fresh] = times_.emplace(r.run_name.function_name, r.GetAdjustedCPUTime());
            if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("behaviours in a library (target <= 1.5x)", "BM_EngineFrame_LibraryBehaviours",
              "BM_PlainLoop_LibraryBehaviours");
        ratio("behaviours in the executable", "BM_EngineFrame_ExeBehaviours", "BM_PlainLoop_ExeBehaviours");
    }

private:
    void ratio(const char* what, const std::string& engine, const std::string& plain) const {
        const auto e = times_.find(engine), p = times_.find(plain);
        if (e != times_.end() && p != times_.end() && p->second > 0)
            std::printf("engine frame / plain loop (CPU time), %s: %.2fx\n", what, e->second / p->second);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
