// Visibility check for a busy level: 5,000 renderers seen by two cameras (a perspective level
// camera and an orthographic overhead camera). Reports the time of the check alone, and counts
// heap allocations per frame with a replaced global operator new: the check must not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace {
std::atomic<size_t> gAllocations{0};
}

// These replace the global allocator, so malloc and free are the right pair under them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const size_t al = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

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

    Level() {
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
            go.addComponent<Watcher>();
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
    Level level;
    RenderWorld& world = level.engine.system<RenderWorld>();
    world.afterLateUpdate();
    const size_t before = gAllocations.load();
    int64_t checks = 0;
    for (auto _ : state) {
        world.afterLateUpdate();
        ++checks;
    }
    state.counters["allocs_per_check"] = double(gAllocations.load() - before) / double(checks);
    state.counters["visible"] = world.visibleCount();
    state.SetItemsProcessed(checks * kRenderers);
}
BENCHMARK(BM_VisibilityStill)->Unit(benchmark::kMicrosecond);

void BM_VisibilityMoving(benchmark::State& state) {
    Level level;
    RenderWorld& world = level.engine.system<RenderWorld>();
    int frame = 0;
    level.move(frame++);
    world.afterLateUpdate();
    size_t allocations = 0;
    int64_t checks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.move(frame++);
        state.ResumeTiming();
        const size_t before = gAllocations.load();
        world.afterLateUpdate();
        allocations += gAllocations.load() - before;
        ++checks;
    }
    state.counters["allocs_per_check"] = double(allocations) / double(checks);
    state.counters["visible"] = world.visibleCount();
    state.SetItemsProcessed(checks * kRenderers);
}
BENCHMARK(BM_VisibilityMoving)->Unit(benchmark::kMicrosecond);

// A whole headless frame with everything moving, for the allocation count of the frame as a whole.
void BM_FrameMoving(benchmark::State& state) {
    Level level;
    int frame = 0;
    for (int i = 0; i < 3; ++i) {
        level.move(frame++);
        level.engine.step(1.0f / 60);
    }
    size_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        level.move(frame++);
        const size_t before = gAllocations.load();
        level.engine.step(1.0f / 60);
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_FrameMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
