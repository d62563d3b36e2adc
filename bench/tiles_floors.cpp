// The floors mode, headless on the shipped scene "Game3" in portrait: building a floor and fitting
// the camera to it (what a floor change does in one frame), a frame of steady play on a floor
// (time and heap allocations), and 100 floor changes in a row (objects and resident memory stay
// bounded because retired tile models go back to the pool).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/Game3.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// The scene with its menu shown and the player started.
struct FloorsRun {
    std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "bench_tiles_floors";
    std::unique_ptr<platform::PreferenceStore> store;
    std::unique_ptr<engine::Engine> engine;
    Brix::Game3* game = nullptr;

    FloorsRun() {
        engine::Log::setLevel(engine::LogLevel::Warning);
        store = platform::PreferenceStore::open(saveDir);
        platform::PlayerPrefs::use(store.get());
        engine::EngineConfig config;
        config.screenWidth = 1080;
        config.screenHeight = 1920;
        engine = std::make_unique<engine::Engine>(config);
        engine->start("Game3");
        for (int i = 0;
             i < 200 && !(game = engine->findObjectOfType<Brix::Game3>(), game && game->patternsLoaded); ++i)
            engine->step(kFrame);
        game->StartGame();
        for (int i = 0; i < 60; ++i) engine->step(kFrame);
    }
    ~FloorsRun() {
        engine.reset();
        platform::PlayerPrefs::use(nullptr);
        store.reset();
        std::filesystem::remove_all(saveDir);
    }
    /// One whole floor change, until the player moves again.
    void changeFloor() {
        game->NextLevel();
        for (int i = 0; i < 120 && game->interFloorTransition; ++i) engine->step(kFrame);
    }
};

// What NextLevel does in its frame: build the next floor into the other container and fit the
// camera to it. The floor is retired again outside the timing.
void BM_CreateFloorAndSetupCamera(benchmark::State& state) {
    FloorsRun run;
    Brix::Game3& g = *run.game;
    int64_t patterns = 0;
    for (auto _ : state) {
        g.floors.currentPatternContainer = (g.floors.currentPatternContainer + 1) % 2;
        const size_t before = g.floors.spawnedPatterns.size();
        g.CreateFloor();
        g.interFloorTransition = true;
        g.SetupCamera();
        state.PauseTiming();
        patterns += static_cast<int64_t>(g.floors.spawnedPatterns.size() - before);
        g.floors.currentPatternContainer =
            (g.floors.currentPatternContainer + 1) % 2;  // retire the one just built
        g.ClearPrevPattern();
        g.floors.currentPatternContainer = (g.floors.currentPatternContainer + 1) % 2;
        g.interFloorTransition = false;
        run.engine->step(kFrame);
        state.ResumeTiming();
    }
    state.counters["patterns_per_floor"] =
        static_cast<double>(patterns) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreateFloorAndSetupCamera)->Unit(benchmark::kMillisecond)->Iterations(200);

// A frame on a floor: the player waits on its tile, the camera follows, the hub and the pool idle.
// Argument 0: the first floor (pots and coins); 1: the next one, built as a floor change builds it
// (its traps and enemies, if it drew any, run too).
void BM_SteadyFloorFrame(benchmark::State& state) {
    FloorsRun run;
    if (state.range(0) == 1) run.changeFloor();
    for (int i = 0; i < 120; ++i) run.engine->step(kFrame);
    uint64_t allocations = 0;
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        run.engine->step(kFrame);
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        allocations += scope.count();
    }
    std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
    state.counters["median_frame_ms"] = frameMs[frameMs.size() / 2];
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFloorFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(0)->Arg(1);

// 100 floors in a row: objects and resident memory after 50 and after all 100. The objects count
// the pool's parked models and the compiled patterns' prototypes (one per pattern drawn so far).
void BM_HundredFloors(benchmark::State& state) {
    for (auto _ : state) {
        FloorsRun run;
        double objects50 = 0, rss50 = 0;
        for (int f = 1; f <= 100; ++f) {
            run.changeFloor();
            if (f == 50) {
                objects50 = static_cast<double>(run.engine->objects().size());
                rss50 = static_cast<double>(residentKb());
            }
        }
        state.counters["objects_at_50"] = objects50;
        state.counters["objects_at_100"] = static_cast<double>(run.engine->objects().size());
        state.counters["rss_kb_at_50"] = rss50;
        state.counters["rss_kb_at_100"] = static_cast<double>(residentKb());
        state.counters["floor"] = run.game->floor;
    }
}
BENCHMARK(BM_HundredFloors)->Unit(benchmark::kMillisecond)->Iterations(1);

// A drawn pattern of 30 x 30 cells, each a floor flag like the shipped ones (a ground collider and
// three meshes): what a designer's largest board costs to build, and its heap allocations per cell.
// Argument 0: built from its data; 1: copied from the template's compiled form.
void BM_Build900CellPattern(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_tiles_900";
    std::filesystem::create_directories(dir / "cells");
    std::ofstream(dir / "cells/Legend.legend.txt") << "root: Pattern\nrows: gridZ\ncell: 2\n# cells/Flag\n";
    std::ofstream(dir / "cells/Flag.prefab.json") << R"({"name": "Flag", "layer": 8, "components": [
        {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [2, 0.5, 2]}],
      "children": [
        {"name": "Mortar", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
        {"name": "Top", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
        {"name": "Chip", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}]})";
    std::string grid;
    for (int r = 0; r < 30; ++r) grid += std::string(30, '#') + "\n";
    std::ofstream(dir / "cells/Big.pattern.txt") << "gridZ: 30\ngrid:\n" << grid;
    std::ofstream(dir / "game.json") << "{}";
    std::ofstream(dir / "Empty.scene.json") << R"({"objects": []})";
    std::filesystem::create_directories(dir / "XML");
    std::ofstream(dir / "XML/patternSettings.xml")
        << "<PatternSettingsContainer><tiledSize>2</tiledSize><gridX>30</gridX></PatternSettingsContainer>";
    engine::Log::setLevel(engine::LogLevel::Warning);
    engine::EngineConfig config;
    config.assetDir = dir;
    engine::Engine e(config);
    e.start("Empty");
    auto tpl = e.assets().load<engine::Template>("cells/Big");
    if (!tpl) {
        state.SkipWithError("the 900-cell pattern did not load");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        engine::GameObject* floor = state.range(0) == 1 ? e.instantiateCompiled(*tpl) : e.instantiate(*tpl);
        allocations += scope.count();
        state.PauseTiming();
        e.destroy(floor);
        e.step(kFrame);
        state.ResumeTiming();
    }
    state.counters["allocs_per_cell"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations()) / 900.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Build900CellPattern)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
