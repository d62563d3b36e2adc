// What a frame costs on the GL front end under Mesa's software rasteriser: the dragon game's main
// menu (every kind of UI element) with 2,000 primitives behind it, drawn and presented each frame.
// Counters report the draw calls (instancing keeps them near one per mesh and material).
// BM_MenuFrameHeadless is the menu's own work per frame (its labels, clocks and saved values read
// every frame), with the user-space instructions it runs where the kernel lets us count them;
// BENCH_ASSETS=DIR plays the menu of another asset folder (an older tree's, to compare builds).
//
//   SDL_VIDEODRIVER=offscreen build/release/bench_frontend
#include "platform/sdl/Frontend.h"

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK(BM_MenuWith2000Primitives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
