// The heaviest level in steady play, headless: level 9, the lava run, with the most monsters on
// screen at once (a bat flying its beat, a dragon breathing its jet of particles every five
// seconds, a ghost on patrol), its pickups, level UI, camera and scenery. The dragon runs back
// and forth on the causeway in front of the breathing dragon, jumping and double-jumping, just
// out of the flame's reach. Reports the median engine frame (target: at most 0.33 ms in a Release
// build) and heap allocations per frame (target: none).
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
constexpr int kLoop = 300;                      // frames of one round of jumps
constexpr float kLeft = 32.0f, kRight = 34.0f;  // the causeway before the fire-breathing dragon

struct LevelNine {
    std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "bench_monster_level_save";
    std::unique_ptr<platform::PreferenceStore> store;
    std::unique_ptr<engine::Engine> engine;
    engine::Transform* dragon = nullptr;
    uint64_t frame = 0;
    float direction = 1;

    LevelNine() {
        engine::Log::setLevel(engine::LogLevel::Warning);
        std::filesystem::remove_all(saveDir);
        std::filesystem::create_directories(saveDir);
        store = platform::PreferenceStore::open(saveDir);
        platform::PlayerPrefs::use(store.get());
        dragon::GameData::CurrentLevelNumber = 9;
        dragon::GameData::IsQuickMode = false;
        engine::EngineConfig config;
        config.assetDir = ENGINE_ASSET_DIR;
        engine = std::make_unique<engine::Engine>(config);
        if (!engine->start("Scene9")) return;
        if (auto* go = engine->find("PlayerDragon")) {
            dragon = &go->transform();
            dragon->setPosition({kLeft, 1.62f, 0});
        }
        engine->runFrames(70, kFrame);
        if (auto* ui = engine->findObjectOfType<dragon::GameUIController>()) ui->HidePointPanel();
        // A few rounds first, so that every list has grown to what a round of play needs.
        for (int i = 0; i < 6 * kLoop; ++i) step();
    }
    ~LevelNine() {
        engine.reset();
        platform::PlayerPrefs::use(nullptr);
        store.reset();
        std::filesystem::remove_all(saveDir);
    }

    void drive() {
        engine::InputSource& in = engine::Input::source();
        const int f = static_cast<int>(frame++ % kLoop);
        // Turn at the ends of the stretch in front of the breathing dragon.
        const float x = dragon ? dragon->position().x : 0;
        if (x > kRight) direction = -1;
        if (x < kLeft) direction = 1;
        in.setStick({direction, 0});
        in.setDeviceButton(1, f == 40 || f == 150 || f == 170);  // a jump, then a double jump
    }
    void step() {
        drive();
        engine->step(kFrame);
    }
};

void BM_HeaviestLevelFrame(benchmark::State& state) {
    LevelNine level;
    if (!level.engine || level.engine->activeSceneName() != "Scene9") {
        state.SkipWithError("Scene9 did not load");
        return;
    }
    const uint64_t allocations = measureSteadyFrames(state, [&] { level.step(); });
    if (allocations != 0)
        state.SkipWithError(
            ("frames of level 9 allocated " + std::to_string(allocations) + " times").c_str());
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(4 * kLoop);

}  // namespace

BENCHMARK_MAIN();
