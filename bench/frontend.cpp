// What a frame costs on the GL front end under Mesa's software rasteriser: the dragon game's main
// menu (every kind of UI element) with 2,000 primitives behind it, drawn and presented each frame.
// Counters report the draw calls (instancing keeps them near one per mesh and material).
// BM_SceneFrame is the CPU time of the whole process per frame (the rasteriser's threads included)
// in shipped scenes at 1280x720 (portrait scenes 720x1280). BM_IdleMenuPaced lets the loop pace
// itself as a player's window does, vsync asked for and ignored by the offscreen driver, and
// reports the cores the idle menu keeps busy and its frame rate.
// BM_MenuFrameHeadless is the menu's own work per frame (its labels, clocks and saved values read
// every frame), with the user-space instructions it runs where the kernel lets us count them;
// BENCH_ASSETS=DIR plays the menu of another asset folder (an older tree's, to compare builds).
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0-3 build/release/bench_frontend
// tools/frontend_figures.sh runs it beside the same benchmark built from an older commit.
#include "platform/sdl/Frontend.h"

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/services/PreferenceStore.h"

namespace {

// 2,000 primitives in 8 looks (4 meshes x 2 colours), spread over a field in front of a camera.
void addPrimitives(engine::Engine& e) {
    engine::GameObject& cam = e.createObject("Bench Camera");
    cam.transform().setPosition({0, 6, -30});
    cam.transform().setEulerAngles({15, 0, 0});
    auto& c = cam.addComponent<engine::Camera>();
    c.depth = -10;
    c.clearFlags = engine::CameraClearFlags::SolidColor;
    const engine::PrimitiveMesh meshes[] = {engine::PrimitiveMesh::Cube, engine::PrimitiveMesh::Sphere,
                                            engine::PrimitiveMesh::Cylinder, engine::PrimitiveMesh::Capsule};
    for (int i = 0; i < 2000; ++i) {
        engine::GameObject& go = e.createObject("Prop");
        go.transform().setPosition({static_cast<float>(i % 50) - 25, 0, static_cast<float>(i / 50)});
        go.transform().setLocalScale(engine::Vector3(0.6f));
        auto& r = go.addComponent<engine::MeshRenderer>();
        r.mesh = meshes[i % 4];
        if ((i / 4) % 2)
            r.material().color = engine::Color(0.9f, 0.4f, 0.2f, 1);
        else
            r.material().color = engine::Color(0.2f, 0.5f, 0.9f, 1);
    }
}

void BM_MenuWith2000Primitives(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bench-frontend";
    app::AppOptions o;
    o.scene = "MainScene";
    o.dataDir = dir.string();
    o.vsync = false;
    o.fixedDt = 1.0f / 60.0f;
    o.logLevel = "error";
    app::GameApp game(o);
    if (state.range(0)) game.afterFirstScene = addPrimitives;
    if (!game.setUp() || !game.frontend()) {
        state.SkipWithError("no window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    for (int i = 0; i < 10; ++i) game.iterate();  // shaders compiled, buffers grown
    for (auto _ : state) game.iterate();
    const platform::RenderStats& s = game.frontend()->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["ui_quads"] = s.uiQuads;
    game.finish();
    std::filesystem::remove_all(dir);
}
// Instructions this thread runs in user space; -1 where perf events are not allowed.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr a{};
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    long long read() const {
        long long v = -1;
        if (fd_ < 0 || ::read(fd_, &v, sizeof v) != sizeof v) return -1;
        return v;
    }

private:
    int fd_ = -1;
};

void BM_MenuFrameHeadless(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bench-menu-headless";
    app::AppOptions o;
    o.scene = "MainScene";
    o.headless = true;
    o.dataDir = dir.string();
    o.logLevel = "error";
    o.clock = "2024-05-01 12:00:00";
    if (const char* assets = std::getenv("BENCH_ASSETS")) o.assetDir = assets;
    app::GameApp game(o);
    if (!game.setUp()) {
        state.SkipWithError("the menu did not load");
        return;
    }
    // The gift recharging: its corner reads its clock and flag every frame, as after a claim.
    game.store()->setInt("Congratulation", 0);
    game.store()->setString("CongratulationTime", "5-86400");
    for (int i = 0; i < 10; ++i) game.iterate();
    if (game.framesRun() != 10) {
        state.SkipWithError("the menu stopped running");
        return;
    }
    InstructionCounter counter;
    const long long before = counter.read();
    int64_t frames = 0;
    for (auto _ : state) {
        if (!game.iterate()) {
            state.SkipWithError("the menu stopped running");
            break;
        }
        ++frames;
    }
    const long long after = counter.read();
    if (before >= 0 && after >= before && frames > 0)
        state.counters["instructions_per_frame"] =
            static_cast<double>(after - before) / static_cast<double>(frames);
    game.finish();
    std::filesystem::remove_all(dir);
}
struct ShippedScene {
    const char* game;
    const char* scene;
    bool portrait;
};
const ShippedScene kScenes[] = {{"dragon", "MainScene", false}, {"dragon", "Scene10", false},
                                {"dragon", "Scene1", false},    {"tiles", "Title", true},
                                {"tiles", "Game1", true},       {"tiles", "Game3", true}};

app::AppOptions windowed(const ShippedScene& s, const std::filesystem::path& dir) {
    app::AppOptions o;
    o.game = s.game;
    o.scene = s.scene;
    o.dataDir = dir.string();
    o.windowWidth = s.portrait ? 720 : 1280;
    o.windowHeight = s.portrait ? 1280 : 720;
    o.clock = "2024-05-01 12:00:00";
    o.logLevel = "error";
    return o;
}

void BM_SceneFrame(benchmark::State& state) {
    const ShippedScene& s = kScenes[state.range(0)];
    state.SetLabel(s.scene);
    const auto dir = std::filesystem::temp_directory_path() / "bench-frontend-scene";
    app::AppOptions o = windowed(s, dir);
    o.vsync = false;
    o.fixedDt = 1.0f / 60.0f;
    app::GameApp game(o);
    if (!game.setUp() || !game.frontend()) {
        state.SkipWithError("no window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    // Shaders compiled, buffers grown, and what settles kept (a backdrop waits two seconds).
    for (int i = 0; i < 150; ++i) game.iterate();
    for (auto _ : state) {
        if (!game.iterate()) {
            state.SkipWithError("the scene stopped running");
            break;
        }
    }
    const platform::RenderStats& st = game.frontend()->renderer().stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["ui_quads"] = st.uiQuads;
    game.finish();
    std::filesystem::remove_all(dir);
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_IdleMenuPaced(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bench-frontend-idle";
    app::AppOptions o = windowed(kScenes[0], dir);
    o.vsync = true;  // asked for; the offscreen driver does not wait, so the loop paces itself
    app::GameApp game(o);
    if (!game.setUp() || !game.frontend()) {
        state.SkipWithError("no window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    for (int i = 0; i < 150; ++i) game.iterate();  // the pacer has seen vsync fail; the backdrop settled
    const double cpu0 = processSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        game.iterate();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cores"] = (processSeconds() - cpu0) / wall;
    state.counters["fps"] = static_cast<double>(frames) / wall;
    game.finish();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK(BM_MenuWith2000Primitives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneFrame)
    ->DenseRange(0, std::size(kScenes) - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_IdleMenuPaced)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
