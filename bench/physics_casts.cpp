// Line casts over a 30 × 30 grid of box colliders: through our wrapper (filters, hit record,
// transform sync check) and through Bullet's own rayTest on the very same world, side by side.
// The moving world has kinematic tiles and dynamic bodies, and some of them move before every
// cast, as in a frame where platforms slide and characters cast after each move; its baseline
// moves the same Bullet objects directly before the same rayTest. Engine and baseline runs take
// turns, so a busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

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

// Each world's own physics, not the running engine's: the two worlds live side by side here.
bool linecast(engine::Engine& e, const Vector3& a, const Vector3& b, engine::RaycastHit& hit) {
    return e.system<engine::PhysicsWorld>().linecast(a, b, &hit, engine::Layers::kDefaultRaycastMask,
                                                     engine::QueryTriggers::Collide);
}

void LinecastWrapper(benchmark::State& state) {
    Grid& g = grid();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& [a, b] = g.lines[i++ & 1023];
        engine::RaycastHit hit;
        hits += linecast(*g.engine, a, b, hit);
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

// 900 kinematic tiles and 100 dynamic bodies resting above them.
struct MovingWorld {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<engine::Transform*> tiles;
    std::vector<std::pair<Vector3, Vector3>> lines;
    static constexpr int kMovesPerCast = 4;

    MovingWorld() {
        for (int x = 0; x < 30; ++x)
            for (int z = 0; z < 30; ++z) {
                auto& go = engine->createObject("Tile");
                go.transform().setPosition(Vector3(x * 2.0f, 0, z * 2.0f));
                go.addComponent<engine::BoxCollider>().setSize(Vector3(1.2f, 1, 1.2f));
                go.addComponent<engine::Rigidbody>().setKinematic(true);
                tiles.push_back(&go.transform());
            }
        for (int i = 0; i < 100; ++i) {
            auto& go = engine->createObject("Crate");
            go.transform().setPosition(Vector3((i % 10) * 6.0f, 3, (i / 10) * 6.0f));
            go.addComponent<engine::BoxCollider>().setSize(Vector3(0.8f));
            go.addComponent<engine::Rigidbody>();
        }
        engine->step(0.02f);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> across(-1, 59), drift(-1.5f, 1.5f);
        for (int i = 0; i < 1024; ++i) {
            const Vector3 a(across(rng), 2, across(rng));
            lines.emplace_back(a, a + Vector3(drift(rng), -4, drift(rng)));
        }
    }
    // A tile's place for move number `n`: it bobs up and down a little.
    Vector3 tilePlace(size_t tile, size_t n) const {
        const Vector3 home(static_cast<float>(tile / 30) * 2.0f, 0, static_cast<float>(tile % 30) * 2.0f);
        return home + Vector3(0, (n & 1) ? 0.05f : 0.0f, 0);
    }
};

MovingWorld& movingWorld() {
    static MovingWorld w;
    return w;
}

void MovingLinecastWrapper(benchmark::State& state) {
    MovingWorld& w = movingWorld();
    size_t i = 0, moves = 0, hits = 0;
    for (auto _ : state) {
        for (int m = 0; m < MovingWorld::kMovesPerCast; ++m, ++moves) {
            const size_t tile = (moves * 7) % w.tiles.size();
            w.tiles[tile]->setPosition(w.tilePlace(tile, moves / w.tiles.size()));
        }
        const auto& [a, b] = w.lines[i++ & 1023];
        engine::RaycastHit hit;
        hits += linecast(*w.engine, a, b, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void MovingLinecastBulletRayTest(benchmark::State& state) {
    MovingWorld& w = movingWorld();
    btDiscreteDynamicsWorld& world = w.engine->system<engine::PhysicsWorld>().bulletWorld();
    // The tiles' Bullet objects, found by where they stand.
    std::vector<btCollisionObject*> tiles(w.tiles.size(), nullptr);
    const auto& all = world.getCollisionObjectArray();
    for (int k = 0; k < all.size(); ++k) {
        const btVector3 o = all[k]->getWorldTransform().getOrigin();
        if (o.getY() > 0.5f) continue;  // a crate
        const auto x = static_cast<size_t>(std::lround(o.getX() / 2)),
                   z = static_cast<size_t>(std::lround(o.getZ() / 2));
        tiles[x * 30 + z] = all[k];
    }
    size_t i = 0, moves = 0, hits = 0;
    for (auto _ : state) {
        for (int m = 0; m < MovingWorld::kMovesPerCast; ++m, ++moves) {
            const size_t tile = (moves * 7) % tiles.size();
            const Vector3 p = w.tilePlace(tile, moves / tiles.size());
            btTransform t = tiles[tile]->getWorldTransform();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            tiles[tile]->setWorldTransform(t);
            world.updateSingleAabb(tiles[tile]);
        }
        const auto& [a, b] = w.lines[i++ & 1023];
        const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Three rounds, baseline and engine in turn.
BENCHMARK(LinecastBulletRayTest);
BENCHMARK(LinecastWrapper);
BENCHMARK(MovingLinecastBulletRayTest);
BENCHMARK(MovingLinecastWrapper);
BENCHMARK(LinecastBulletRayTest);
BENCHMARK(LinecastWrapper);
BENCHMARK(MovingLinecastBulletRayTest);
BENCHMARK(MovingLinecastWrapper);
BENCHMARK(LinecastBulletRayTest);
BENCHMARK(LinecastWrapper);
BENCHMARK(MovingLinecastBulletRayTest);
BENCHMARK(MovingLinecastWrapper);

}  // namespace

BENCHMARK_MAIN();
