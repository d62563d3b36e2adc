// One physics step with 200 awake bodies and 2,000 static colliders, through the engine's world
// (sync, step, write-back, contact pairs) and, for scale, Bullet's own stepSimulation on the same
// world. Scenes: bodies in flight (no contacts: our share of the work shows most), one floor with
// posts around the bodies, and a tiled floor with the bodies resting or sliding (each touching one
// to four tiles, the worst case for the narrow phase).
//
// Rejoining colliders: pooled objects switched off and on again, as the tile game's turrets fire
// bolts from a pool; counts the heap allocations per frame, both the program's (global operator
// new) and Bullet's own (its aligned allocator, set up in main below). Bullet's include the nodes
// its broadphase trees make and free whenever an object passes between its resting and its moving
// tree, as in any program of its own that moves a resting object.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

std::atomic<uint64_t> gBulletAllocations{0};
void* countedBulletAlloc(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void bulletFree(void* p) { std::free(p); }

using engine::Vector3;
constexpr float kStep = 0.02f;

enum Scene { kInFlight, kOneFloor, kTiledResting, kTiledSliding };

const char* label(Scene s) {
    switch (s) {
        case kInFlight:
            return "in flight above the tiles, no contacts";
        case kOneFloor:
            return "one floor and 1999 posts, resting";
        case kTiledResting:
            return "tiled floor, resting";
        default:
            return "tiled floor, sliding";
    }
}

struct Arena {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<engine::Rigidbody*> bodies;
    engine::PhysicsWorld* world = nullptr;
    Scene scene;

    static Vector3 bodySpot(int i) { return Vector3(2 + (i % 20) * 2.0f, 0.5f, 2 + (i / 20) * 4.0f); }

    explicit Arena(Scene s) : scene(s) {
        int statics = 0;
        auto staticBox = [&](const Vector3& at, const Vector3& size) {
            auto& go = engine->createObject("Static");
            go.transform().setPosition(at);
            go.addComponent<engine::BoxCollider>().setSize(size);
            ++statics;
        };
        if (s == kOneFloor) {
            // The floor, and posts in the gaps between the bodies (near them, not touching).
            staticBox(Vector3(22, -0.5f, 22), Vector3(44, 1, 44));
            for (int x = 0; statics < 2000; ++x)
                for (int z = 0; z < 44 && statics < 2000; ++z)
                    staticBox(Vector3(1 + x * 2.0f, 2.5f, 0.5f + z), Vector3(0.3f, 5, 0.3f));
        } else {
            // 44 × 44 floor tiles and a rim of posts: every body touches one to four tiles.
            for (int x = 0; x < 44; ++x)
                for (int z = 0; z < 44; ++z) staticBox(Vector3(x, -0.5f, z), Vector3(1));
            for (int i = 0; statics < 2000; ++i) {
                const int side = i % 4, k = i / 4;
                const float t = 1.5f + k * 2.6f;
                staticBox(side == 0   ? Vector3(t, 0.5f, -1)
                          : side == 1 ? Vector3(t, 0.5f, 44)
                          : side == 2 ? Vector3(-1, 0.5f, t)
                                      : Vector3(44, 0.5f, t),
                          Vector3(1));
            }
        }
        for (int i = 0; i < 200; ++i) {
            auto& go = engine->createObject("Body");
            go.transform().setPosition(bodySpot(i) + Vector3(0, s == kInFlight ? 10.0f : 0.0f, 0));
            if (i % 2)
                go.addComponent<engine::BoxCollider>().setSize(Vector3(0.8f));
            else
                go.addComponent<engine::SphereCollider>().setRadius(0.4f);
            auto& rb = go.addComponent<engine::Rigidbody>();
            if (s == kTiledSliding) rb.setVelocity(Vector3(i % 3 - 1.0f, 0, i % 5 - 2.0f));
            if (s == kInFlight) {
                rb.setUseGravity(false);
                rb.setVelocity(Vector3(i % 3 - 1.0f, 0, i % 5 - 2.0f) * 0.01f);
            }
            bodies.push_back(&rb);
        }
        world = &engine->system<engine::PhysicsWorld>();
        for (int i = 0; i < 50; ++i) engine->step(kStep);  // settled onto the floor
    }

    void keepAwake() {
        for (engine::Rigidbody* rb : bodies) {
            if (scene != kTiledSliding) {
                rb->wakeUp();
                continue;
            }
            // Turn back before the rim so the bodies keep crossing tiles.
            Vector3 v = rb->velocity();
            const Vector3 p = rb->position();
            if ((p.x < 3 && v.x < 0) || (p.x > 40 && v.x > 0)) v.x = -v.x;
            if ((p.z < 3 && v.z < 0) || (p.z > 40 && v.z > 0)) v.z = -v.z;
            if (glm::length(v) < 0.5f) v = Vector3(1.5f, v.y, 0.5f);
            rb->setVelocity(v);
        }
    }
};

void StepEngineWorld(benchmark::State& state) {
    Arena arena(static_cast<Scene>(state.range(0)));
    for (auto _ : state) {
        arena.keepAwake();
        arena.world->fixedStep(kStep);
    }
    state.SetLabel(label(arena.scene));
}

void StepBulletOnly(benchmark::State& state) {
    Arena arena(static_cast<Scene>(state.range(0)));
    btDiscreteDynamicsWorld& world = arena.world->bulletWorld();
    for (auto _ : state) {
        arena.keepAwake();
        world.stepSimulation(kStep, 0, kStep);
    }
    state.SetLabel(label(arena.scene));
}

// A floor of 900 tiles, 16 bolts (trigger spheres) and 16 pots (solid boxes) in a pool: every
// frame each pooled collider that is on goes off, and each that is off is placed somewhere new and
// comes back on, then the world steps and a cast looks for it at its new place. The first frames
// fill the pool and Bullet's caches; only the steady frames after them are counted.
void RejoiningColliders(benchmark::State& state) {
    engine::Engine engine;
    for (int x = 0; x < 30; ++x)
        for (int z = 0; z < 30; ++z) {
            auto& go = engine.createObject("Tile");
            go.transform().setPosition(Vector3(x * 2.0f, -0.5f, z * 2.0f));
            go.addComponent<engine::BoxCollider>().setSize(Vector3(2, 1, 2));
        }
    std::vector<engine::Collider*> pooled;
    for (int i = 0; i < 32; ++i) {
        auto& go = engine.createObject(i < 16 ? "Bolt" : "Pot");
        engine::Collider* c = nullptr;
        if (i < 16) {
            auto& sphere = go.addComponent<engine::SphereCollider>();
            sphere.setRadius(0.2f);
            sphere.setTrigger(true);
            c = &sphere;
        } else {
            auto& box = go.addComponent<engine::BoxCollider>();
            box.setSize(Vector3(0.8f));
            c = &box;
        }
        c->setEnabled(i % 2 == 0);  // half come back while the other half go
        pooled.push_back(c);
    }
    engine::PhysicsWorld& world = engine.system<engine::PhysicsWorld>();
    size_t frame = 0, found = 0, casts = 0;
    auto play = [&] {
        ++frame;
        for (size_t i = 0; i < pooled.size(); ++i) {
            engine::Collider& c = *pooled[i];
            if (c.enabled()) {
                c.setEnabled(false);
                continue;
            }
            // Bolts and pots in bands of their own, each at a cell of its own.
            const float x = static_cast<float>((frame + i) % 30) * 2.0f;
            const float z = static_cast<float>((i < 16 ? 4 : 18) + frame % 6) * 2.0f;
            c.transform().setPosition(Vector3(x, 0.6f, z));
            c.setEnabled(true);
        }
        engine.step(kStep);  // the whole frame, so that the engine's own lists are kept as in play
        for (engine::Collider* c : pooled) {
            if (!c->enabled()) continue;
            const Vector3 p = c->transform().position();
            engine::RaycastHit hit;
            ++casts;
            found += world.linecast(p + Vector3(0, 2, 0), p - Vector3(0, 0.45f, 0), &hit,
                                    engine::Layers::kAll, engine::QueryTriggers::Collide) &&
                     hit.collider == c;
        }
    };
    for (int i = 0; i < 20; ++i) play();
    const benchsupport::AllocationScope program;
    const uint64_t bullet0 = gBulletAllocations.load();
    for (auto _ : state) play();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(program.count()) / frames;
    state.counters["bullet_allocs_per_frame"] =
        static_cast<double>(gBulletAllocations.load() - bullet0) / frames;
    // Each cast must find the collider that came back, where it came back to.
    if (found != casts) state.SkipWithError("a rejoined collider was not where it was placed");
}

BENCHMARK(StepBulletOnly)->DenseRange(kInFlight, kTiledSliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepEngineWorld)->DenseRange(kInFlight, kTiledSliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(RejoiningColliders)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Before any Bullet object exists, so every block it frees came from here.
    btAlignedAllocSetCustom(countedBulletAlloc, bulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
