// 1,000 running tweens a frame: our tween system against Debian's tweeny doing the same work
// (an out-quad move of a transform, back and forth for ever). Reports each alone, the two side by
// side in one loop as a ratio (ours / tweeny, lower is better), and heap allocations per frame
// with a replaced global operator new: running tweens must not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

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

constexpr int kTweens = 1000;
constexpr int kFrameMs = 16;
constexpr float kFrame = kFrameMs / 1000.0f;
constexpr int kDurationMs = 1500;

Vector3 targetOf(int i) { return Vector3(float(i % 40), float(i / 40), 5.0f); }

// Our side: the objects with one endless yoyo move each, run a few frames so the pool is warm.
struct Ours {
    Engine engine;
    TweenSystem* system = nullptr;
    Ours() {
        for (int i = 0; i < kTweens; ++i) {
            GameObject& go = engine.createObject("T");
            Tweens::localMoveTo(go, targetOf(i), kDurationMs / 1000.0f)
                .setEase(Ease::OutQuad)
                .setLoops(-1, LoopType::Yoyo);
        }
        engine.runFrames(3, kFrame);
        system = &engine.system<TweenSystem>();
    }
    void frame() { system->lateTick(kFrame); }
};

// Tweeny's side: the same moves on the same kind of objects, turned round at each end.
struct Theirs {
    Engine engine;
    std::vector<Transform*> transforms;
    std::vector<tweeny::tween<float, float, float>> tweens;
    Theirs() {
        transforms.reserve(kTweens);
        tweens.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            transforms.push_back(&engine.createObject("T").transform());
            const Vector3 to = targetOf(i);
            tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(to.x, to.y, to.z).during(kDurationMs).via(tweeny::easing::quadraticOut));
        }
        for (int i = 0; i < 3; ++i) frame();
    }
    void frame() {
        for (int i = 0; i < kTweens; ++i) {
            auto& t = tweens[size_t(i)];
            const auto& v = t.step(kFrameMs);
            transforms[size_t(i)]->setLocalPosition(Vector3(v[0], v[1], v[2]));
            if (t.progress() >= 1.0f) t.backward();
            else if (t.progress() <= 0.0f) t.forward();
        }
    }
};

void reportAllocations(benchmark::State& state, size_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}

void BM_Tweens_Ours(benchmark::State& state) {
    Ours ours;
    const size_t before = gAllocations.load();
    for (auto _ : state) ours.frame();
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tweens_Ours);

void BM_Tweens_Tweeny(benchmark::State& state) {
    Theirs theirs;
    const size_t before = gAllocations.load();
    for (auto _ : state) theirs.frame();
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tweens_Tweeny);

// Both in one loop, timed apart, so the ratio is taken under the same machine state.
void BM_Tweens_SideBySide(benchmark::State& state) {
    Ours ours;
    Theirs theirs;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    const size_t before = gAllocations.load();
    for (auto _ : state) {
        const auto a = Clock::now();
        ours.frame();
        const auto b = Clock::now();
        theirs.frame();
        oursTime += b - a;
        theirsTime += Clock::now() - b;
    }
    reportAllocations(state, before);
    state.counters["ours/tweeny"] = benchmark::Counter(double(oursTime.count()) / double(theirsTime.count()));
}
BENCHMARK(BM_Tweens_SideBySide);

}  // namespace

BENCHMARK_MAIN();
