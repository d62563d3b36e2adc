// What a frame costs on the GL front end under Mesa's software rasteriser: the dragon game's main
// menu (every kind of UI element) with 2,000 primitives behind it, drawn and presented each frame.
// Counters report the draw calls (instancing keeps them near one per mesh and material).
//
//   SDL_VIDEODRIVER=offscreen build/release/bench_frontend
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"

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
        if ((i / 4) % 2) r.material().color = engine::Color(0.9f, 0.4f, 0.2f, 1);
        else r.material().color = engine::Color(0.2f, 0.5f, 0.9f, 1);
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
BENCHMARK(BM_MenuWith2000Primitives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
