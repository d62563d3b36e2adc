// Level 1 in steady play, headless: the whole scene (dragon, level UI, pickups, camera, scenery)
// with the dragon run back and forth over the meadow, jumping and double-jumping, the way a player
// plays. The meadow's coins are collected while warming up; the run then stays short of the step,
// so no further pickup happens while measuring. Reports the median engine frame (target: at most 0.33 ms in a
// Release build) and heap allocations per frame (target: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "game/level/GameUIController.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "support/SteadyFrames.h"

namespace {

using benchsupport::measureSteadyFrames;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLoop = 300;  // frames of one round of jumps

struct LevelOne {
    std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "bench_level_save";
    std::unique_ptr<platform::PreferenceStore> store;
    std::unique_ptr<engine::Engine> engine;
    engine::Transform* dragon = nullptr;
    uint64_t frame = 0;
    float direction = 1;

    LevelOne() {
        engine::Log::setLevel(engine::LogLevel::Warning);
        std::filesystem::remove_all(saveDir);
        std::filesystem::create_directories(saveDir);
        store = platform::PreferenceStore::open(saveDir);
        platform::PlayerPrefs::use(store.get());
        dragon::GameData::CurrentLevelNumber = 1;
        dragon::GameData::IsQuickMode = false;
        engine::EngineConfig config;
        config.assetDir = ENGINE_ASSET_DIR;
        engine = std::make_unique<engine::Engine>(config);
        if (!engine->start("Scene1")) return;
        if (auto* go = engine->find("PlayerDragon")) dragon = &go->transform();
        engine->runFrames(70, kFrame);
        if (auto* ui = engine->findObjectOfType<dragon::GameUIController>()) ui->HidePointPanel();
        // A few rounds first, so that every list has grown to what a round of play needs.
        for (int i = 0; i < 6 * kLoop; ++i) step();
    }
    ~LevelOne() {
        engine.reset();
        platform::PlayerPrefs::use(nullptr);
        store.reset();
        std::filesystem::remove_all(saveDir);
    }

    void drive() {
        engine::InputSource& in = engine::Input::source();
        const int f = static_cast<int>(frame++ % kLoop);
        // Turn at the ends of the meadow stretch between the start and the step.
        const float x = dragon ? dragon->position().x : 0;
        if (x > 6.5f) direction = -1;
        if (x < 0.5f) direction = 1;
        in.setStick({direction, 0});
        in.setDeviceButton(1, f == 40 || f == 150 || f == 170);  // a jump, then a double jump
    }
    void step() {
        drive();
        engine->step(kFrame);
    }
};

void BM_LevelOneFrame(benchmark::State& state) {
    LevelOne level;
    if (!level.engine || level.engine->activeSceneName() != "Scene1") {
        state.SkipWithError("Scene1 did not load");
        return;
    }
    const uint64_t allocations = measureSteadyFrames(state, [&] { level.step(); });
    if (allocations != 0)
        state.SkipWithError(
            ("frames of level 1 allocated " + std::to_string(allocations) + " times").c_str());
}
BENCHMARK(BM_LevelOneFrame)->Unit(benchmark::kMicrosecond)->Iterations(4 * kLoop);

void BM_LevelOneFromTheMenu(benchmark::State& state) {
    LevelOne level;
    for (auto _ : state) {
        state.PauseTiming();
        level.engine->loadSceneNow("MainScene");
        level.engine->step(kFrame);
        state.ResumeTiming();
        if (!level.engine->loadSceneNow("Scene1")) {
            state.SkipWithError("Scene1 did not load");
            return;
        }
        level.engine->step(kFrame);
    }
}
BENCHMARK(BM_LevelOneFromTheMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
