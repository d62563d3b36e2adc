// Line casts through our wrapper (filters, hit record, transform sync) against Bullet's own rayTest,
// over a square of box tiles (30 × 30 = 900 or 60 × 60 = 3,600). Each benchmark builds two equal
// worlds, one driven through the engine and one whose Bullet world is driven directly, and runs
// their frames in turn, so a busy machine slows both alike; the counters are the median frame of
// each side and their ratio.
//
// Still: the tiles stand where they are; a frame is 16 casts.
// Moving (side, moving tiles): the tiles are kinematic bodies and 100 dynamic crates drift above
// them. A frame is one physics step (not timed: it is the same Bullet step on both sides), then
// some tiles bob up or down (a different set each frame) and the 16 casts follow. The engine side
// moves its tiles' transforms and lets the casts sync what moved (the crates the step wrote back
// included); the Bullet side does to the same tiles what a program of its own does to teleport a
// kinematic body: it sets the world and interpolation transforms, updates the bounds
// (updateSingleAabb) and wakes the body, so that both worlds keep the same objects awake. 45
// moving tiles is a busy level (platforms, sliders, doors); 180 of 3,600 is a heavy case.
//
// What is compared: the Bullet side's teleports and casts against the engine side's casts with
// the sync they make, which is what stands for those teleports. Writing a transform is the game's
// own move; a program of its own keeps where its objects are too, which the Bullet side leaves
// out. That write is timed apart (engine_moves_us), and ratio_with_moves counts it in as well: it
// is one cold cache line per moved tile, which shows in the heavy case.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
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
using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kCastsPerFrame = 16;
constexpr int kCrates = 100;

struct World {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    int side;
    size_t movingTiles;
    std::vector<engine::Transform*> tiles;
    std::vector<engine::Rigidbody*> crates;
    // The same objects as Bullet holds them, for the side that drives Bullet directly.
    std::vector<btCollisionObject*> bulletTiles;
    std::vector<btRigidBody*> bulletCrates;
    std::vector<std::pair<Vector3, Vector3>> lines;
    size_t frame = 0, nextLine = 0, hits = 0, casts = 0;

    World(int sideLength, size_t moving) : side(sideLength), movingTiles(moving) {}
    size_t objectCount() const {
        return static_cast<size_t>(side * side) + (movingTiles > 0 ? static_cast<size_t>(kCrates) : 0);
    }

    // Object number `i` (tiles, then crates), with its Bullet object made at once.
    void add(size_t i) {
        if (i < static_cast<size_t>(side * side)) {
            auto& go = engine->createObject("Tile");
            go.transform().setPosition(tileHome(tiles.size()));
            go.addComponent<engine::BoxCollider>().setSize(Vector3(1.2f, 1, 1.2f));
            if (movingTiles > 0) go.addComponent<engine::Rigidbody>().setKinematic(true);
            tiles.push_back(&go.transform());
        } else {
            const auto c = static_cast<int>(crates.size());
            auto& go = engine->createObject("Crate");
            go.transform().setPosition(Vector3((c % 10) * 6.0f + 1, 3, (c / 10) * 6.0f + 1));
            go.addComponent<engine::BoxCollider>().setSize(Vector3(0.8f));
            auto& rb = go.addComponent<engine::Rigidbody>();
            rb.setUseGravity(false);
            crates.push_back(&rb);
        }
        engine->system<engine::PhysicsWorld>().syncTransforms();
    }

    void finish() {
        engine->step(kStep);
        btDiscreteDynamicsWorld& bullet = bulletWorld();
        bulletTiles.assign(tiles.size(), nullptr);
        const auto& all = bullet.getCollisionObjectArray();
        for (int k = 0; k < all.size(); ++k) {
            const btVector3 o = all[k]->getWorldTransform().getOrigin();
            if (o.getY() > 1) {  // a crate
                bulletCrates.push_back(btRigidBody::upcast(all[k]));
                continue;
            }
            const auto x = static_cast<size_t>(std::lround(o.getX() / 2)),
                       z = static_cast<size_t>(std::lround(o.getZ() / 2));
            bulletTiles[x * static_cast<size_t>(side) + z] = all[k];
        }
        // Short slanted lines down onto the tiles, as characters cast for ground and barriers;
        // about half of them land between tiles.
        std::mt19937 rng(7);
        const float far = static_cast<float>(side) * 2 - 1;
        std::uniform_real_distribution<float> across(-1, far), drift(-1.5f, 1.5f);
        for (int i = 0; i < 1024; ++i) {
            const Vector3 a(across(rng), 2, across(rng));
            lines.emplace_back(a, a + Vector3(drift(rng), -4, drift(rng)));
        }
    }

    btDiscreteDynamicsWorld& bulletWorld() { return engine->system<engine::PhysicsWorld>().bulletWorld(); }

    Vector3 tileHome(size_t tile) const {
        const auto s = static_cast<size_t>(side);
        return Vector3(static_cast<float>(tile / s) * 2.0f, 0, static_cast<float>(tile % s) * 2.0f);
    }
    // The tiles that bob this frame, and where to: evenly spread, a different set each frame.
    template <class F>
    void forMovingTiles(F&& f) const {
        const size_t stride = tiles.size() / movingTiles;
        const float lift = (frame / stride) & 1 ? 0.05f : 0.0f;
        for (size_t k = 0, t = frame % stride; k < movingTiles; ++k, t += stride)
            f(t, tileHome(t) + Vector3(0, lift, 0));
    }
    // The crates drift one way for a second, then back.
    Vector3 crateVelocity(size_t crate) const {
        const float sign = (frame / 50) & 1 ? -1.0f : 1.0f;
        return Vector3(static_cast<float>(crate % 3) - 1, 0, static_cast<float>(crate % 5) - 2) * 0.5f * sign;
    }
    const std::pair<Vector3, Vector3>& line() { return lines[nextLine++ & 1023]; }

    struct EngineTimes {
        double moves, casts;  // microseconds
    };
    // One frame through the engine: the transform writes, then the casts that sync them.
    EngineTimes engineFrame() {
        const bool moving = movingTiles > 0;
        ++frame;
        if (moving) {
            for (size_t c = 0; c < crates.size(); ++c) crates[c]->setVelocity(crateVelocity(c));
            engine->system<engine::PhysicsWorld>().fixedStep(kStep);
        }
        const auto t0 = Clock::now();
        if (moving) forMovingTiles([&](size_t t, const Vector3& p) { tiles[t]->setPosition(p); });
        const auto t1 = Clock::now();
        engine::PhysicsWorld& physics = engine->system<engine::PhysicsWorld>();
        for (int c = 0; c < kCastsPerFrame; ++c) {
            const auto& [a, b] = line();
            engine::RaycastHit hit;
            hits += physics.linecast(a, b, &hit, engine::Layers::kDefaultRaycastMask,
                                     engine::QueryTriggers::Collide);
            benchmark::DoNotOptimize(hit);
        }
        casts += kCastsPerFrame;
        const auto t2 = Clock::now();
        return {std::chrono::duration<double, std::micro>(t1 - t0).count(),
                std::chrono::duration<double, std::micro>(t2 - t1).count()};
    }

    // The same frame on Bullet's objects directly; returns the timed part in microseconds.
    double bulletFrame() {
        const bool moving = movingTiles > 0;
        ++frame;
        btDiscreteDynamicsWorld& bullet = bulletWorld();
        if (moving) {
            for (size_t c = 0; c < bulletCrates.size(); ++c) {
                const Vector3 v = crateVelocity(c);
                bulletCrates[c]->setLinearVelocity(btVector3(v.x, v.y, v.z));
                bulletCrates[c]->activate(true);
            }
            bullet.stepSimulation(kStep, 0, kStep);
        }
        const auto t0 = Clock::now();
        if (moving)
            forMovingTiles([&](size_t t, const Vector3& p) {
                btCollisionObject& tile = *bulletTiles[t];
                btTransform pose = tile.getWorldTransform();
                pose.setOrigin(btVector3(p.x, p.y, p.z));
                tile.setWorldTransform(pose);
                tile.setInterpolationWorldTransform(pose);
                bullet.updateSingleAabb(&tile);
                tile.activate(true);
            });
        for (int c = 0; c < kCastsPerFrame; ++c) {
            const auto& [a, b] = line();
            const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
        casts += kCastsPerFrame;
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
};

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Frames of both worlds in turn; the benchmark's own time is the engine side's.
void runSideBySide(benchmark::State& state, size_t moving) {
    const int side = static_cast<int>(state.range(0));
    // Built object by object in turn, and each frame the side that goes first changes: neither
    // gets the better place in memory or in the caches for good.
    World ours(side, moving), raw(side, moving);
    for (size_t i = 0; i < ours.objectCount(); ++i) {
        ours.add(i);
        raw.add(i);
    }
    ours.finish();
    raw.finish();
    std::vector<double> engineUs, movesUs, withMovesUs, bulletUs;
    bool engineFirst = false;
    for (auto _ : state) {
        if (!engineFirst) bulletUs.push_back(raw.bulletFrame());
        const World::EngineTimes us = ours.engineFrame();
        if (engineFirst) bulletUs.push_back(raw.bulletFrame());
        engineFirst = !engineFirst;
        engineUs.push_back(us.casts);
        movesUs.push_back(us.moves);
        withMovesUs.push_back(us.moves + us.casts);
        state.SetIterationTime(us.casts * 1e-6);
    }
    // Both sides cast the same lines at the same places, so they must hit alike.
    const auto rate = [](const World& w) {
        return static_cast<double>(w.hits) / static_cast<double>(w.casts);
    };
    if (std::abs(rate(ours) - rate(raw)) > 0.01) state.SkipWithError("the two worlds hit differently");
    const double e = median(engineUs), b = median(bulletUs);
    state.counters["engine_frame_us"] = e;
    state.counters["bullet_frame_us"] = b;
    state.counters["ratio"] = e / b;
    if (moving > 0) {
        state.counters["engine_moves_us"] = median(movesUs);
        state.counters["ratio_with_moves"] = median(withMovesUs) / b;
    }
    state.counters["hitRate"] = rate(ours);
    state.counters["colliders"] = static_cast<double>(ours.tiles.size() + ours.crates.size());
}

void StillCasts(benchmark::State& state) { runSideBySide(state, 0); }
void MovingCasts(benchmark::State& state) { runSideBySide(state, static_cast<size_t>(state.range(1))); }

BENCHMARK(StillCasts)->Arg(30)->Arg(60)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MovingCasts)
    ->Args({30, 45})
    ->Args({60, 45})
    ->Args({60, 180})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
