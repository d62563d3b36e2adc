// 1,000 running tweens a frame: our tween system against Debian's tweeny doing the same work
// (an out-quad move of a transform, back and forth for ever). Reports each alone, the two side by
// side in one loop as a ratio (ours / tweeny, lower is better), and heap allocations per frame
// with a replaced global operator new: running tweens must not allocate.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "support/AllocationCounter.h"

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
            tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                                 .to(to.x, to.y, to.z)
                                 .during(kDurationMs)
                                 .via(tweeny::easing::quadraticOut));
        }
        for (int i = 0; i < 3; ++i) frame();
    }
    void frame() {
        for (int i = 0; i < kTweens; ++i) {
            auto& t = tweens[size_t(i)];
            const auto& v = t.step(kFrameMs);
            transforms[size_t(i)]->setLocalPosition(Vector3(v[0], v[1], v[2]));
            if (t.progress() >= 1.0f)
                t.backward();
            else if (t.progress() <= 0.0f)
                t.forward();
        }
    }
};

void reportAllocations(benchmark::State& state, const benchsupport::AllocationScope& running) {
    state.counters["allocs/frame"] = benchmark::Counter(double(running.count()) / double(state.iterations()));
}

void BM_Tweens_Ours(benchmark::State& state) {
    Ours ours;
    const benchsupport::AllocationScope running;
    for (auto _ : state) ours.frame();
    reportAllocations(state, running);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tweens_Ours);

void BM_Tweens_Tweeny(benchmark::State& state) {
    Theirs theirs;
    const benchsupport::AllocationScope running;
    for (auto _ : state) theirs.frame();
    reportAllocations(state, running);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tweens_Tweeny);

// Both in one loop, timed apart, so the ratio is taken under the same machine state.
void BM_Tweens_SideBySide(benchmark::State& state) {
    Ours ours;
    Theirs theirs;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    const benchsupport::AllocationScope running;
    for (auto _ : state) {
        const auto a = Clock::now();
        ours.frame();
        const auto b = Clock::now();
        theirs.frame();
        oursTime += b - a;
        theirsTime += Clock::now() - b;
    }
    reportAllocations(state, running);
    state.counters["ours/tweeny"] = benchmark::Counter(double(oursTime.count()) / double(theirsTime.count()));
}
BENCHMARK(BM_Tweens_SideBySide);

}  // namespace

BENCHMARK_MAIN();
