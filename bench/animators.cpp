// Animator cost: a crowd of 100 primitive characters, each with a three-layer controller, driven
// every frame the way game code drives them (bools, triggers and floats written each frame).
// Reports the time of a frame's animator pass, the whole engine frame against the same crowd
// standing still, and the heap allocations per frame, counted by replacing global operator new:
// the animator pass must not allocate once the crowd is running.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;
using benchsupport::AllocationScope;

constexpr int kCrowd = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWalk = Animator::stringToHash("Walk");
constexpr int kWave = Animator::stringToHash("Wave");
constexpr int kLook = Animator::stringToHash("Look");

// Hears the footstep events of the idle clip, as a sound component would.
struct Footsteps : Component {
    int steps = 0;
    void Step(int) { ++steps; }
};
ENGINE_REGISTER_AT_START(Footsteps, "BenchFootsteps") { t.op("Step", &Footsteps::Step); }

struct Crowd {
    Engine engine;
    std::vector<Animator*> animators;
    uint64_t frame = 0;

    Crowd() {
        auto controller = engine.assets().load<AnimatorController>("anim/test/ThreeLayers");
        for (int i = 0; i < kCrowd; ++i) {
            GameObject& hero = engine.createObject("Hero");
            hero.transform().setPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
            GameObject& body = engine.createObject("Body", &hero);
            for (const char* part : {"ArmL", "ArmR", "Head"}) engine.createObject(part, &body);
            for (const char* part : {"LegL", "LegR"}) engine.createObject(part, &hero);
            hero.addComponent<Footsteps>();
            Animator& a = hero.addComponent<Animator>();
            a.setController(controller);
            animators.push_back(&a);
        }
        // Long enough for every state, blend and layer to have been visited once.
        for (int i = 0; i < 600; ++i) stepFrame();
    }

    // What game code writes every frame: flags flip every few seconds, a wave now and then.
    void drive() {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            a.setBool(kWalk, ((frame / 97 + i) & 1) == 0);
            if ((frame + i * 7) % 150 == 0) a.setTrigger(kWave);
            a.setFloat(kLook, ((frame / 71 + i) & 1) ? 1.0f : 0.0f);
        }
    }
    void stepFrame() {
        drive();
        engine.step(kFrame);
    }
};

void report(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["animators"] = kCrowd;
}

// The animator pass alone, as the engine runs it after tweens.
void BM_AnimatorPass(benchmark::State& state) {
    const AllocationScope setup;
    Crowd crowd;
    // Building the crowd allocates inside the engine's libraries: proof that the count sees them.
    state.counters["allocs_setup"] = static_cast<double>(setup.count());
    AnimatorSystem& system = crowd.engine.system<AnimatorSystem>();
    const AllocationScope running;
    for (auto _ : state) {
        crowd.drive();
        system.lateTick(kFrame);
    }
    const uint64_t allocations = running.count();
    report(state, allocations);
    if (allocations != 0) state.SkipWithError("the animator pass allocated");
}
BENCHMARK(BM_AnimatorPass)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the crowd animating, and the same crowd with its animators off: the
// difference is what animation adds to a frame.
void BM_FrameAnimating(benchmark::State& state) {
    Crowd crowd;
    const AllocationScope running;
    for (auto _ : state) crowd.stepFrame();
    report(state, running.count());
}
BENCHMARK(BM_FrameAnimating)->Unit(benchmark::kMicrosecond);

void BM_FrameStandingStill(benchmark::State& state) {
    Crowd crowd;
    for (Animator* a : crowd.animators) a->setEnabled(false);
    const AllocationScope running;
    for (auto _ : state) crowd.stepFrame();
    report(state, running.count());
}
BENCHMARK(BM_FrameStandingStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
