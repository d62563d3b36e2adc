// The player dragon in steady play: the dragon template on flat ground in a level, driven by a
// game controller the way a player drives it (running in a circle, jumping, double-jumping,
// gliding and breathing fire in a loop). Reports the engine frame with the dragon's behaviours
// at work, the same frame with its movement input and animation controller switched off (the
// body, animator and physics still run), and heap allocations per frame, which must be zero.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/dragon/DragoMoveInput.h"
#include "game/dragon/DragonController.h"
#include "game/level/GameController.h"
#include "support/AllocationCounter.h"

namespace {

using benchsupport::AllocationScope;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLoop = 360;  // frames of one round of moves

struct Yard {
    engine::Engine engine;
    engine::GameObject* dragon = nullptr;
    dragon::GameController* level = nullptr;
    uint64_t frame = 0;

    Yard() {
        auto& cam = engine.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 4, -8});
        cam.addComponent<engine::Camera>();
        auto& ground = engine.createObject("Ground");
        ground.setLayer(8);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({200, 1, 200});
        auto tpl = engine.assets().load<engine::Template>("dragon/PlayerDragon");
        dragon = engine.instantiate(*tpl, engine::Vector3(0, 0.02f, 0), engine::Quaternion(1, 0, 0, 0));
        level = &engine.createObject("Level").addComponent<dragon::GameController>();
        // Every move, breath and state a few times before measuring, so that lists have grown
        // to what a round of play needs.
        for (int i = 0; i < 4 * kLoop; ++i) step();
    }

    void drive() {
        engine::InputSource& in = engine::Input::source();
        const int f = static_cast<int>(frame++ % kLoop);
        const float a = static_cast<float>(frame) * 0.02f;
        in.setStick({std::sin(a), std::cos(a)});
        in.setDeviceButton(1, f == 60 || f == 90);  // jump, double jump
        in.setDeviceButton(2, f >= 95 && f < 150);  // glide
        if (f == 200) level->AttackNumber = 1;
        in.setDeviceButton(0, f == 200);  // breathe fire
    }
    void step() {
        drive();
        engine.step(kFrame);
    }
};

void report(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_DragonFrame(benchmark::State& state) {
    Yard yard;
    const AllocationScope running;
    for (auto _ : state) yard.step();
    const uint64_t allocations = running.count();
    report(state, allocations);
    if (allocations != 0) state.SkipWithError("a frame of the dragon allocated");
}
BENCHMARK(BM_DragonFrame)->Unit(benchmark::kMicrosecond)->Iterations(3 * kLoop);

void BM_DragonFrameWithoutItsBehaviours(benchmark::State& state) {
    Yard yard;
    yard.dragon->getComponent<dragon::DragoMoveInput>()->setEnabled(false);
    yard.dragon->getComponent<dragon::DragonController>()->setEnabled(false);
    const AllocationScope running;
    for (auto _ : state) yard.step();
    report(state, running.count());
}
BENCHMARK(BM_DragonFrameWithoutItsBehaviours)->Unit(benchmark::kMicrosecond)->Iterations(3 * kLoop);

}  // namespace

BENCHMARK_MAIN();
