// Visibility check for a busy level: 5,000 renderers seen by two cameras (a perspective level
// camera and an orthographic overhead camera). Reports the time of the check alone, and counts
// heap allocations per frame with a replaced global operator new: the check must not allocate.
// The argument is how many of the renderers' objects hear visibility: every one (/1), or one in
// twenty (/20, as in a level, where the walls, floors and props listen to nothing and are skipped).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;
using benchsupport::AllocationScope;

// Counts what the objects are told, so the messages are really delivered.
struct Watcher : Component {
    int changes = 0;
    void OnBecameVisible() override { ++changes; }
    void OnBecameInvisible() override { ++changes; }
};

constexpr int kRenderers = 5000;

struct Level {
    Engine engine;
    std::vector<Transform*> moving;
    std::vector<Vector3> home;

    explicit Level(int hearEvery) {
        GameObject& main = engine.createObject("Main Camera");
        main.setTag("MainCamera");
        main.transform().setPosition({0, 10, -60});
        main.transform().setEulerAngles({10, 0, 0});
        main.addComponent<Camera>().farClipPlane = 200;
        GameObject& top = engine.createObject("Overhead");
        top.transform().setPosition({0, 80, 40});
        top.transform().setEulerAngles({90, 0, 0});
        Camera& ortho = top.addComponent<Camera>();
        ortho.orthographic = true;
        ortho.orthographicSize = 25;
        ortho.rect = {0.75f, 0.75f, 0.25f, 0.25f};
        const PrimitiveMesh meshes[] = {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule};
        for (int i = 0; i < kRenderers; ++i) {
            GameObject& go = engine.createObject("Thing");
            const Vector3 p(static_cast<float>(i % 100) * 4 - 200, 0, static_cast<float>(i / 100) * 4);
            go.transform().setPosition(p);
            go.addComponent<MeshRenderer>().mesh = meshes[i % 3];
            if (i % hearEvery == 0) go.addComponent<Watcher>();
            moving.push_back(&go.transform());
            home.push_back(p);
        }
        engine.step(1.0f / 60);
    }

    // Every thing sways sideways far enough that many cross the edges of the views.
    void move(int frame) {
        const float dx = (frame % 2) ? 30.0f : -30.0f;
        for (size_t i = 0; i < moving.size(); ++i) moving[i]->setPosition(home[i] + Vector3(dx, 0, 0));
    }
};

void BM_VisibilityStill(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    RenderWorld& world = level.engine.system<RenderWorld>();
    world.afterLateUpdate();
    const AllocationScope running;
    int64_t checks = 0;
    for (auto _ : state) {
        world.afterLateUpdate();
        ++checks;
    }
    state.counters["allocs_per_check"] = double(running.count()) / double(checks);
    state.counters["checked"] = world.checkedCount();
    state.counters["visible"] = world.visibleCount();
    state.SetItemsProcessed(checks * kRenderers);
}
BENCHMARK(BM_VisibilityStill)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_VisibilityMoving(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    RenderWorld& world = level.engine.system<RenderWorld>();
    int frame = 0;
    level.move(frame++);
    world.afterLateUpdate();
    uint64_t allocations = 0;
    int64_t checks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.move(frame++);
        state.ResumeTiming();
        const AllocationScope check;
        world.afterLateUpdate();
        allocations += check.count();
        ++checks;
    }
    state.counters["allocs_per_check"] = double(allocations) / double(checks);
    state.counters["checked"] = world.checkedCount();
    state.counters["visible"] = world.visibleCount();
    state.SetItemsProcessed(checks * kRenderers);
}
BENCHMARK(BM_VisibilityMoving)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// A whole headless frame with everything moving, for the allocation count of the frame as a whole.
void BM_FrameMoving(benchmark::State& state) {
    Level level(1);
    int frame = 0;
    for (int i = 0; i < 3; ++i) {
        level.move(frame++);
        level.engine.step(1.0f / 60);
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        level.move(frame++);
        const AllocationScope step;
        level.engine.step(1.0f / 60);
        allocations += step.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_FrameMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
