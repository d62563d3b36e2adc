// Heap allocations per frame of the real game loop, not of a synthetic scene: the dragon game's
// main menu run headless and drawn offscreen, and a physics world whose contacts begin and end
// every few steps. The target is none at all once the first frames have grown every buffer.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/bench_frame_alloc
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

void reportPerFrame(benchmark::State& state, const benchsupport::AllocationScope& running) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(running.count()) / static_cast<double>(state.iterations());
}

void runMenu(benchmark::State& state, bool headless) {
    const auto dir = std::filesystem::temp_directory_path() / "bench-frame-alloc";
    std::filesystem::remove_all(dir);
    app::AppOptions o;
    o.scene = "MainScene";
    o.dataDir = dir.string();
    o.headless = headless;
    o.vsync = false;
    o.fixedDt = 1.0f / 60.0f;
    o.logLevel = "error";
    app::GameApp game(o);
    if (!game.setUp() || (!headless && !game.frontend())) {
        state.SkipWithError("no window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    for (int i = 0; i < 120; ++i) game.iterate();  // buffers grown, first timers past
    const benchsupport::AllocationScope running;
    for (auto _ : state) game.iterate();
    reportPerFrame(state, running);
    game.finish();
    std::filesystem::remove_all(dir);
}

void BM_MainMenuHeadlessFrame(benchmark::State& state) { runMenu(state, true); }
BENCHMARK(BM_MainMenuHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuRenderedFrame(benchmark::State& state) { runMenu(state, false); }
BENCHMARK(BM_MainMenuRenderedFrame)->Unit(benchmark::kMillisecond);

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
    const benchsupport::AllocationScope running;
    for (auto _ : state) kick();
    reportPerFrame(state, running);
}
BENCHMARK(BM_PhysicsStepWithContacts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
