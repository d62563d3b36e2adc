// The endless and board-levels modes on the shipped scenes and patterns, headless and portrait.
//
// - BM_EndlessTwoHours: two hours of game time of an endless run, fast-forwarded, with the hero
//   carried along -z at 6 units a second (faster than the dark): patterns are laid, retired and the
//   world shifted back every 2000 units. Reports the scene's object count and the resident memory
//   at 1, 30, 60 and 120 minutes of game time.
// - BM_EndlessSteadyFrame/S: one frame of that run after S seconds of it: 10, or 120, by when the
//   pools that grow to the most the run has needed at once (shots, delayed calls, routine frames,
//   physics entries) have grown most of the way. A frame counts as steady when no pattern was laid
//   or retired in it, no building routine ran in it, and none of that happened in the 8 frames
//   before it either (a laid pattern's objects start, wake and take their models in the frames
//   after it is laid). Everything else the run does is in it: traps switching, shots, pickups and
//   their labels, tiles coming into view, the world shift (the hero is carried, so the motor's own
//   steps are not). Reported: the median steady frame time, the heap allocations per steady frame,
//   and, for comparison, per frame of any kind.
// - BM_NextBoard: clearing a board and building the next one (level 6) in the shipped scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/Game1.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;
using benchsupport::AllocationScope;

constexpr float kFrame = 1.0f / 60.0f;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

EngineConfig portrait() {
    EngineConfig c;
    c.screenWidth = 1080;
    c.screenHeight = 1920;
    return c;
}

/// An endless run under way: started, the hero taken out of the motor's hands.
struct EndlessRun {
    Engine engine{portrait()};
    Brix::Game1* mode = nullptr;
    Transform* hero = nullptr;

    EndlessRun() {
        engine.start("Game1");
        engine.runFrames(90, kFrame);
        mode = engine.findObjectOfType<Brix::Game1>();
        GameObject* h = mode ? mode->activeCharacter.get() : nullptr;
        if (!h) return;
        mode->StartGame();
        h->getComponent<Brix::BrixCharacterController>()->setEnabled(false);
        hero = &h->transform();
        hero->setParent(nullptr, true);
    }
    bool ok() const { return hero && mode && !mode->gameOver; }
    void frame() {
        hero->setPosition(hero->position() + Vector3(0, 0, -6 * kFrame));
        engine.step(kFrame);
    }
};

void BM_EndlessTwoHours(benchmark::State& state) {
    for (auto _ : state) {
        EndlessRun run;
        if (!run.ok()) {
            state.SkipWithError("the endless run did not start");
            return;
        }
        const int marks[] = {1, 30, 60, 120};
        int frame = 0;
        for (int minutes : marks) {
            for (; frame < minutes * 60 * 60; ++frame) run.frame();
            if (!run.ok()) {
                state.SkipWithError("the run ended before two hours");
                return;
            }
            const std::string m = std::to_string(minutes) + "min";
            state.counters["objects_" + m] = static_cast<double>(run.engine.objects().size());
            state.counters["rss_MiB_" + m] = residentMiB();
            state.counters["patterns_" + m] = static_cast<double>(run.mode->onScreenPatterns.size());
        }
        state.counters["rows"] = run.mode->score;
    }
}
BENCHMARK(BM_EndlessTwoHours)->Unit(benchmark::kSecond)->Iterations(1);

void BM_EndlessSteadyFrame(benchmark::State& state) {
    EndlessRun run;
    if (!run.ok()) {
        state.SkipWithError("the endless run did not start");
        return;
    }
    for (int64_t i = 0; i < state.range(0) * 60; ++i) run.frame();
    std::vector<double> times;
    times.reserve(1 << 20);
    uint64_t steadyFrames = 0, steadyAllocations = 0, buildFrames = 0, allAllocations = 0;
    // A laid pattern's objects start, wake and take their models in the frames after it is laid.
    constexpr int kSettleFrames = 8;
    int sinceBuilding = kSettleFrames;
    for (auto _ : state) {
        const int added = run.mode->numberOfPatternsAdded;
        const size_t placed = run.mode->onScreenPatterns.size();
        const AllocationScope frame;
        const auto t0 = std::chrono::steady_clock::now();
        run.frame();
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t allocations = frame.count();
        allAllocations += allocations;
        const bool building = run.mode->numberOfPatternsAdded != added ||
                              run.mode->onScreenPatterns.size() != placed || run.mode->buildingRoutines() > 0;
        sinceBuilding = building ? 0 : sinceBuilding + 1;
        if (sinceBuilding < kSettleFrames) {
            ++buildFrames;
            continue;
        }
        ++steadyFrames;
        steadyAllocations += allocations;
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    state.counters["median_steady_frame_us"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allAllocations) /
        static_cast<double>(std::max<uint64_t>(1, buildFrames + steadyFrames));
    state.counters["building_frames_pct"] =
        100.0 * static_cast<double>(buildFrames) /
        static_cast<double>(std::max<uint64_t>(1, buildFrames + steadyFrames));
    state.counters["objects"] = static_cast<double>(run.engine.objects().size());
}
BENCHMARK(BM_EndlessSteadyFrame)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(120);

void BM_NextBoard(benchmark::State& state) {
    Engine engine{portrait()};
    engine.start("Game2");
    engine.runFrames(2, kFrame);
    GameObject* builderObject = engine.find("BoardManager");
    Brix::BoardManager* board = builderObject ? builderObject->getComponent<Brix::BoardManager>() : nullptr;
    if (!board || !Brix::PatternLoader::instance()) {
        state.SkipWithError("the board scene has no builder or catalogue");
        return;
    }
    Brix::PatternLoader::instance()->LoadPatterns();
    Transform& camera = engine.find("Main Camera")->transform();
    const Vector3 cameraAtStart = camera.position();
    size_t patterns = 0;
    for (auto _ : state) {
        board->SetupScene(static_cast<int>(state.range(0)));
        state.PauseTiming();
        patterns += board->spawnedPatterns.size();
        engine.step(kFrame);  // the board's tiles start, as they do in play before the goal is reached
        board->ClearBoard();
        board->newPatternStartZ = 0;
        board->boardOverflow = false;
        camera.setPosition(cameraAtStart);
        engine.step(kFrame);  // the cleared board's objects go
        state.ResumeTiming();
    }
    state.counters["patterns_per_board"] =
        static_cast<double>(patterns) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NextBoard)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(6)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
