// Line casts over a 30 × 30 grid of box colliders: through our wrapper (filters, hit record,
// transform sync check) and through Bullet's own rayTest on the very same world, side by side.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Vector3;

struct Grid {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<std::pair<Vector3, Vector3>> lines;

    Grid() {
        for (int x = 0; x < 30; ++x)
            for (int z = 0; z < 30; ++z) {
                auto& go = engine->createObject("Tile");
                go.transform().setPosition(Vector3(x * 2.0f, 0, z * 2.0f));
                go.addComponent<engine::BoxCollider>().setSize(Vector3(1.2f, 1, 1.2f));
            }
        engine->step(0.02f);
        // Short slanted lines down onto the grid, as characters cast for ground and barriers;
        // about half of them land between tiles.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-1, 59), drift(-1.5f, 1.5f);
        for (int i = 0; i < 1024; ++i) {
            const Vector3 a(across(rng), 2, across(rng));
            lines.emplace_back(a, a + Vector3(drift(rng), -4, drift(rng)));
        }
    }
};

Grid& grid() {
    static Grid g;
    return g;
}

void LinecastWrapper(benchmark::State& state) {
    Grid& g = grid();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& [a, b] = g.lines[i++ & 1023];
        engine::RaycastHit hit;
        hits += engine::Physics::linecast(a, b, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void LinecastBulletRayTest(benchmark::State& state) {
    Grid& g = grid();
    btDiscreteDynamicsWorld& world = g.engine->system<engine::PhysicsWorld>().bulletWorld();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& [a, b] = g.lines[i++ & 1023];
        const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(LinecastBulletRayTest);
BENCHMARK(LinecastWrapper);

}  // namespace

BENCHMARK_MAIN();
