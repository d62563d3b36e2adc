#pragma once
// Particle effects: points emitted from a cone or a sphere, moving under gravity, fading to the
// end of their life, optionally hitting colliders. Particles live in a flat array that the front
// end draws as billboards (position, size, colour).
//
//   { "type": "ParticleSystem", "duration": 1, "looping": false, "startLifetime": 0.6,
//     "startSpeed": 6, "startSize": 0.3, "startColor": "#ffa020", "gravityModifier": 0.5,
//     "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}]},
//     "shape": {"type": "Sphere", "radius": 0.2},
//     "collision": {"enabled": true, "collidesWith": ["Default"], "bounce": 0} }
//
// Time is the game's scaled time: a paused game freezes its effects.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/System.h"
#include "engine/math/Vector.h"

namespace engine {

enum class ParticleShapeType { Cone = 0, Sphere = 1 };
enum class SimulationSpace { Local = 0, World = 1 };

struct ParticleBurst {
    ENGINE_RECORD_TAG(ParticleBurst);
    /// Seconds into each cycle.
    float time = 0;
    int count = 30;
};

struct EmissionModule {
    ENGINE_RECORD_TAG(EmissionModule);
    bool enabled = true;
    /// Particles per second.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
};

struct ShapeModule {
    ENGINE_RECORD_TAG(ShapeModule);
    ParticleShapeType type = ParticleShapeType::Cone;
    /// Cone: how far particles lean out from the axis (+Z) at the rim, in degrees.
    float angle = 25;
    /// Cone: radius of the emitting disc; sphere: radius of the emitting ball.
    float radius = 1;
    /// Turns the shape within the object (Euler degrees), so an effect placed with any rotation
    /// can still aim its cone up ([-90, 0, 0]).
    Vector3 rotation{0};
};

struct CollisionModule {
    ENGINE_RECORD_TAG(CollisionModule);
    bool enabled = false;
    LayerMask collidesWith{Layers::kAll};
    /// 0: a particle dies where it hits; above 0 it bounces off with this part of its speed.
    float bounce = 0;
    /// Whether trigger colliders are hit too.
    bool hitTriggers = false;
};

struct Particle {
    Vector3 position{0};  // in the system's simulation space
    float size = 1;
    Color color;
    Vector3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float startAlpha = 1;
};

class ParticleSystem final : public Component {
public:
    /// Seconds of one emission cycle.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    /// Multiple of the world's gravity.
    float gravityModifier = 0;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Size and alpha at the end of a particle's life, as multiples of their start.
    float sizeOverLifetime = 1;
    float alphaOverLifetime = 1;
    /// Drawn added onto what is behind (fire, sparks) rather than blended.
    bool additive = false;
    /// 0: each system gets its own from the order systems start in.
    int randomSeed = 0;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;

    /// Starts a cycle from its beginning (nothing if it already plays).
    void play();
    /// Stops emitting; particles already out live their life.
    void stop();
    /// Removes every particle.
    void clear();
    /// Emits `count` particles now.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    /// Emitting or still has particles.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float emissionRate() const { return emission.rateOverTime; }
    void setEmissionRate(float perSecond) { emission.rateOverTime = perSecond; }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    std::span<const Particle> particles() const { return particles_; }
    Vector3 worldPosition(const Particle& p) const;

    /// Advances by `dt` seconds (the particle system system calls this each frame).
    void simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void seed();
    float random01();
    void spawn();
    void emitOver(float from, float to);
    void deliverHits();

    std::vector<Particle> particles_;
    std::vector<Handle<GameObject>> hits_;
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
    float time_ = 0;
    double pending_ = 0;  // fractional particles owed by the rate
    uint64_t firedBursts_ = 0;
    uint64_t playFrame_ = ~0ull;
    uint64_t rng_ = 0;
    friend class ParticleSystemSystem;
    ListSlot systemSlot_;
};

/// Runs every active particle system once a frame, after tweens.
class ParticleSystemSystem final : public System {
public:
    explicit ParticleSystemSystem(Engine&) : systems_(&ParticleSystem::systemSlot_) {}
    int order() const override { return 20; }
    void lateTick(float deltaTime) override;
    void add(ParticleSystem& ps);
    void remove(ParticleSystem& ps);
    uint32_t nextSeed() { return ++seeds_ * 0x9E3779B9u; }
    /// An empty buffer with room for `count` particles; a big enough one a destroyed system left
    /// is reused, so that effects on objects made and destroyed all the time do not allocate.
    std::vector<Particle> takeBuffer(size_t count);
    /// Buffers kept at most.
    static constexpr size_t kSpareBufferLimit = 64;
    /// Keeps a destroyed system's buffer for the next system that starts playing.
    void giveBack(std::vector<Particle>&& buffer);
    /// In the order they were switched on; null where one was switched off this frame.
    const std::vector<ParticleSystem*>& systems() const { return systems_.items(); }

private:
    SlotList<ParticleSystem> systems_;
    uint32_t seeds_ = 0;
    std::vector<std::vector<Particle>> spareBuffers_;
};

template <>
struct FieldCodec<ParticleShapeType> {
    static void read(const nlohmann::json& j, ParticleShapeType& out, LoadContext& ctx);
    static nlohmann::json write(ParticleShapeType v, SaveContext&);
};
template <>
struct FieldCodec<SimulationSpace> {
    static void read(const nlohmann::json& j, SimulationSpace& out, LoadContext& ctx);
    static nlohmann::json write(SimulationSpace v, SaveContext&);
};

}  // namespace engine
