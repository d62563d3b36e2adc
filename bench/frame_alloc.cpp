// Heap allocations per frame of the real game loop, not of a synthetic scene: the dragon game's
// main menu, its first and last levels, a floor and an endless run of the tile game, each run
// headless and drawn offscreen at 1280x720, and a physics world whose contacts begin and end every
// few steps. Counted are the calls of operator new, from every library (allocs_per_frame) and from
// the game's own code (allocs_ours_per_frame), and of malloc, from the game's own code
// (mallocs_ours_per_frame) and from every library, the graphics driver's included, operator new's
// own blocks too (mallocs_all_per_frame). The target for the game's own code is none at all once
// the first frames have grown every buffer. A drawn frame's CPU time is the whole process's (the
// software rasteriser draws on threads of its own). BM_Scene/GAME/SCENE/headless|rendered goes
// through every scene the two games ship, for the allocation counts alone (a short run each).
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c 0-3 build/release/bench_frame_alloc
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"
#include "support/MallocCounter.h"

namespace {

struct Counting {
    benchsupport::AllocationScope news;
    benchsupport::MallocScope mallocs;
};

void reportPerFrame(benchmark::State& state, const Counting& running) {
    // Both read before the counters are written: adding a counter allocates.
    const uint64_t news = running.news.count();
    const benchsupport::MallocCounts m = running.mallocs.count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(news) / frames;
    if (!benchsupport::mallocCounting()) return;
    state.counters["allocs_ours_per_frame"] = static_cast<double>(m.newsOurs) / frames;
    state.counters["mallocs_ours_per_frame"] = static_cast<double>(m.ours) / frames;
    state.counters["mallocs_all_per_frame"] = static_cast<double>(m.all) / frames;
}

void runScene(benchmark::State& state, const char* game, const char* scene, bool headless) {
    const auto dir = std::filesystem::temp_directory_path() / "bench-frame-alloc";
    std::filesystem::remove_all(dir);
    app::AppOptions o;
    o.game = game;
    o.scene = scene;
    o.dataDir = dir.string();
    o.headless = headless;
    o.vsync = false;
    o.fixedDt = 1.0f / 60.0f;
    o.logLevel = "error";
    app::GameApp app(o);
    if (!app.setUp() || (!headless && !app.frontend())) {
        state.SkipWithError("no window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    // Buffers grown, first timers past (the floors mode lays its first floor 2 s in).
    for (int i = 0; i < 300; ++i) app.iterate();
    benchsupport::findOwnCode();
    const Counting running;
    for (auto _ : state) app.iterate();
    reportPerFrame(state, running);
    app.finish();
    std::filesystem::remove_all(dir);
}

void BM_MainMenuHeadlessFrame(benchmark::State& state) { runScene(state, "dragon", "MainScene", true); }
BENCHMARK(BM_MainMenuHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuRenderedFrame(benchmark::State& state) { runScene(state, "dragon", "MainScene", false); }
BENCHMARK(BM_MainMenuRenderedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

void BM_LevelOneHeadlessFrame(benchmark::State& state) { runScene(state, "dragon", "Scene1", true); }
BENCHMARK(BM_LevelOneHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelOneRenderedFrame(benchmark::State& state) { runScene(state, "dragon", "Scene1", false); }
BENCHMARK(BM_LevelOneRenderedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

void BM_LevelTenHeadlessFrame(benchmark::State& state) { runScene(state, "dragon", "Scene10", true); }
BENCHMARK(BM_LevelTenHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelTenRenderedFrame(benchmark::State& state) { runScene(state, "dragon", "Scene10", false); }
BENCHMARK(BM_LevelTenRenderedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

void BM_FloorHeadlessFrame(benchmark::State& state) { runScene(state, "tiles", "Game3", true); }
BENCHMARK(BM_FloorHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_FloorRenderedFrame(benchmark::State& state) { runScene(state, "tiles", "Game3", false); }
BENCHMARK(BM_FloorRenderedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

// The endless mode's board under its start panel.
void BM_EndlessHeadlessFrame(benchmark::State& state) { runScene(state, "tiles", "Game1", true); }
BENCHMARK(BM_EndlessHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_EndlessRenderedFrame(benchmark::State& state) { runScene(state, "tiles", "Game1", false); }
BENCHMARK(BM_EndlessRenderedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);

// Balls bouncing on a floor: contacts begin on every landing and end on every bounce.
void BM_PhysicsStepWithContacts(benchmark::State& state) {
    engine::Log::setLevel(engine::LogLevel::Error);
    auto e = std::make_unique<engine::Engine>();
    auto& floor = e->createObject("Floor");
    floor.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
    for (int i = 0; i < 64; ++i) {
        auto& ball = e->createObject("Ball");
        ball.transform().setPosition({static_cast<float>(i % 8) * 2 - 8,
                                      1.0f + static_cast<float>(i % 5) * 0.3f,
                                      static_cast<float>(i / 8) * 2 - 8});
        ball.addComponent<engine::SphereCollider>();
        ball.addComponent<engine::Rigidbody>();
    }
    int frame = 0;
    auto kick = [&] {
        // Every half second each ball is thrown up again, so contacts keep beginning and ending.
        if (++frame % 30 == 0)
            for (const auto& go : e->objects())
                if (auto* rb = go->getComponent<engine::Rigidbody>()) rb->setVelocity({0, 4, 0});
        e->step(1.0f / 60.0f);
    };
    for (int i = 0; i < 240; ++i) kick();
    benchsupport::findOwnCode();
    const Counting running;
    for (auto _ : state) kick();
    reportPerFrame(state, running);
}
BENCHMARK(BM_PhysicsStepWithContacts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (const char* game : {"dragon", "tiles"}) {
        std::vector<std::string> scenes;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(ENGINE_ASSET_DIR) / "scenes" / game)) {
            const std::string file = entry.path().filename().string();
            const std::string suffix = ".scene.json";
            if (file.size() > suffix.size() && file.ends_with(suffix))
                scenes.push_back(file.substr(0, file.size() - suffix.size()));
        }
        std::sort(scenes.begin(), scenes.end());
        for (const std::string& scene : scenes)
            for (const bool headless : {true, false}) {
                const std::string name =
                    "BM_Scene/" + std::string(game) + "/" + scene + (headless ? "/headless" : "/rendered");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [game, scene, headless](benchmark::State& state) {
                                                 runScene(state, game, scene.c_str(), headless);
                                             })
                    ->Iterations(headless ? 600 : 60)
                    ->Unit(benchmark::kMillisecond);
            }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
