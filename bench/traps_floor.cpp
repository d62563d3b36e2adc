// A tile-game floor in steady play, headless: 40 timed traps (spikes, fire grates, turning axes),
// 6 turning turrets firing pooled bolts, and 8 enemies chasing a player who stands in their arena
// (an island ringed by pits, so that none of them walks into a trap and the count stays 8). Every
// trap is on camera, so every clock runs. Reports the median frame time, the heap allocations per
// frame (global operator new, counted across the engine's libraries), those of them made outside
// the physics library (found by their call stacks), and the share of frames that allocate at all.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/AudioClipRepo.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;
using benchsupport::AllocationScope;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kColumns = 9;
constexpr int kRows = 16;

// The floor, one character a cell: '#' floor, '.' pit, 'P' the player, 'E' an enemy, '^' spikes,
// 'F' fire, 'X' a turning axe, 'Y' a turning turret. Rows 0-5 are the enemies' arena; the turrets
// stand far enough from it that their bolts (4 cells) never reach it.
const char* const kFloor[kRows] = {
    ".#######.", ".#E#E#E#.", ".#######.", ".#E#P#E#.", ".#######.", ".#E#E#E#.", ".........", "^F^#^#^F^",
    "F#X#^#X#F", "^#^F#F^#^", "#Y#X#X#Y#", "^F#^#^#F^", "F#X#Y#X#F", "^#^F#F^##", "#Y#F#F#Y#", "#^#F#Y#^#"};

// Allocations whose call stack passes through the physics library (colliders joining the world
// again), so that the rest of the engine's share can be told apart.
constinit std::atomic<uint64_t> gPhysicsAllocations{0};
thread_local bool gWalkingStack = false;

void notePhysicsAllocation(const void*) noexcept {
    if (gWalkingStack) return;  // the stack walk's own first allocations
    gWalkingStack = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fname && std::strstr(info.dli_fname, "engine_physics")) {
            gPhysicsAllocations.fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    gWalkingStack = false;
}

struct Floor {
    Engine engine;
    std::vector<Brix::BrixAIController*> enemies;
    int traps = 0, turrets = 0;

    static Vector3 cell(int column, int row) {
        return Vector3((column - kColumns / 2) * 2.0f, 0, (kRows / 2 - row) * 2.0f);
    }
    GameObject& place(const char* path, int column, int row, float y = 0) {
        auto tpl = engine.assets().load<Template>(path);
        return *engine.instantiate(*tpl, cell(column, row) + Vector3(0, y, 0), Quaternion(1, 0, 0, 0));
    }

    /// `only`: '\0' builds everything; otherwise the cells of that kind stay plain floor (for
    /// finding what a frame's cost comes from).
    explicit Floor(char without = 0) {
        Brix::PatternSettings::tiledSize = 2;
        Brix::PatternSettings::playerYOffset = 0.5f;
        engine.loadSceneNow("TestScene");
        engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
        auto& repo = engine.createObject("SpikeSounds").addComponent<Brix::AudioClipRepo>();
        repo.spikeUp = engine.assets().load<AudioClip>("audio/trap");
        repo.spikeDown = engine.assets().load<AudioClip>("audio/step");
        GameObject& cam = engine.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vector3(0, 40, 0));
        cam.transform().setEulerAngles(Vector3(90, 0, 0));
        auto& camera = cam.addComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 20;

        std::vector<std::pair<int, int>> enemyCells;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                char c = kFloor[row][column];
                if (c == without) c = '#';
                switch (c) {
                    case '.':
                        break;
                    case '#':
                        place("tiles/tiles/Floor", column, row);
                        break;
                    case 'P': {
                        place("tiles/tiles/Floor", column, row);
                        GameObject& player = engine.createObject("Player");
                        player.setTag("Player");
                        player.transform().setPosition(cell(column, row) + Vector3(0, 0.5f, 0));
                        break;
                    }
                    case 'E':
                        place("tiles/tiles/Floor", column, row);
                        enemyCells.emplace_back(column, row);
                        break;
                    case '^':
                        place("tiles/traps/Spikes", column, row);
                        ++traps;
                        break;
                    case 'F':
                        place("tiles/traps/FireTile", column, row);
                        ++traps;
                        break;
                    case 'X':
                        place("tiles/traps/ChoppingBlockTurning", column, row);
                        ++traps;
                        break;
                    case 'Y':
                        place("tiles/traps/ShooterTurning", column, row);
                        ++turrets;
                        break;
                }
            }
        engine.step(kFrame);  // the tiles take their models and link their ground
        const char* kinds[] = {"tiles/enemies/EnemyChaser", "tiles/enemies/EnemyAmbusher",
                               "tiles/enemies/EnemyWanderer"};
        for (size_t i = 0; i < enemyCells.size(); ++i) {
            GameObject& e = place(kinds[i % 3], enemyCells[i].first, enemyCells[i].second, 0.5f);
            auto* ai = e.getComponent<Brix::BrixAIController>();
            ai->activate = true;
            enemies.push_back(ai);
        }
        // The player holds its cell, as a standing character does.
        for (auto* g : engine.findObjectsOfType<Brix::GroundCollider>())
            if (engine::math::distance(g->transform().position(),
                                       engine.findWithTag("Player")->transform().position()) < 0.6f)
                g->occupied = true;
        // Long enough for every trap, turret and bolt to have run through its cycle and the pool to
        // hold the bolts steady play needs.
        for (int i = 0; i < 1200; ++i) engine.step(kFrame);
    }
    int living() const {
        int n = 0;
        for (auto* o : engine.findObjectsOfType<Brix::BrixAIController>()) n += o != nullptr;
        return n;
    }
};

void BM_TrapsFloorFrame(benchmark::State& state) {
    Floor floor(static_cast<char>(state.range(0)));
    std::vector<double> frames;
    frames.reserve(1 << 20);
    uint64_t allocating = 0;
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before any allocation is looked at
    gPhysicsAllocations = 0;
    benchsupport::setAllocationObserver(notePhysicsAllocation);
    const AllocationScope running;
    for (auto _ : state) {
        const AllocationScope frame;
        const auto t0 = std::chrono::steady_clock::now();
        floor.engine.step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        allocating += frame.count() > 0;
        if (frames.size() < frames.capacity())
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const uint64_t allocations = running.count();
    benchsupport::setAllocationObserver(nullptr);
    const uint64_t inPhysics = gPhysicsAllocations.load();
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["median_frame_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocs_outside_physics_per_frame"] = static_cast<double>(allocations - inPhysics) / n;
    state.counters["allocating_frames_pct"] = 100.0 * static_cast<double>(allocating) / n;
    state.counters["traps"] = floor.traps;
    state.counters["turrets"] = floor.turrets;
    state.counters["enemies"] = floor.living();
}
// The whole floor, then the same floor without each kind of thing in turn.
BENCHMARK(BM_TrapsFloorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(0)
    ->Arg('E')
    ->Arg('Y')
    ->Arg('X')
    ->Arg('^')
    ->Arg('F');

}  // namespace

BENCHMARK_MAIN();
