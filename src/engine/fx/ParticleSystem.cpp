/*
 * Simulates particle effects on the CPU, from emission to collision messages. An enabled
 * ParticleSystem sits in the list of ParticleSystemSystem, whose lateTick calls simulate on each
 * entry once per tick. There the living particles are aged, moved and collided first, then new
 * ones are emitted, and the hits collected on the way are delivered last, since their receivers
 * may destroy the system. Emission goes through emit and spawn, which draw on a random stream of
 * the system's own. Particle memory is passed on through the shared list of spare buffers when a
 * system is destroyed.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegToRad = 0.01745329252f;
// What a system reserves up front at most, so a huge maxParticles does not take memory unused.
constexpr int kReserveCap = 4096;
// Used when the engine has no PhysicsWorld to ask.
const Vector3 kDefaultGravity{0, -9.81f, 0};

constexpr std::array<std::string_view, 2> kShapeNames = {"Cone", "Sphere"};
constexpr std::array<std::string_view, 2> kSpaceNames = {"Local", "World"};

}  // namespace

void FieldCodec<ParticleShapeType>::read(const nlohmann::json& j, ParticleShapeType& out, LoadContext& ctx) {
    detail::readNamedEnum(j, out, kShapeNames, ctx);
}
void FieldCodec<SimulationSpace>::read(const nlohmann::json& j, SimulationSpace& out, LoadContext& ctx) {
    detail::readNamedEnum(j, out, kSpaceNames, ctx);
}
// Written as a number, so renumbering the enumerators changes what saved data means.
nlohmann::json FieldCodec<ParticleShapeType>::write(ParticleShapeType v, SaveContext&) {
    return static_cast<int>(v);
}
nlohmann::json FieldCodec<SimulationSpace>::write(SimulationSpace v, SaveContext&) {
    return static_cast<int>(v);
}

ENGINE_RECORD(ParticleBurst) {
    r.field("time", &ParticleBurst::time);
    r.field("count", &ParticleBurst::count);
}
ENGINE_RECORD(EmissionModule) {
    r.field("enabled", &EmissionModule::enabled);
    r.field("rateOverTime", &EmissionModule::rateOverTime);
    r.field("bursts", &EmissionModule::bursts);
}
ENGINE_RECORD(ShapeModule) {
    r.field("type", &ShapeModule::type);
    r.field("angle", &ShapeModule::angle);
    r.field("radius", &ShapeModule::radius);
    r.field("rotation", &ShapeModule::rotation);
}
ENGINE_RECORD(CollisionModule) {
    r.field("enabled", &CollisionModule::enabled);
    r.field("collidesWith", &CollisionModule::collidesWith);
    r.field("bounce", &CollisionModule::bounce);
    r.field("hitTriggers", &CollisionModule::hitTriggers);
}

// The quoted names are the keys in stored data and the names of the operations; changing one
// breaks data that uses it, while the members can be renamed freely.
ENGINE_REGISTER(ParticleSystem, "ParticleSystem") {
    t.field("duration", &ParticleSystem::duration);
    t.field("looping", &ParticleSystem::looping);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("simulationSpace", &ParticleSystem::simulationSpace);
    t.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.field("alphaOverLifetime", &ParticleSystem::alphaOverLifetime);
    t.field("additive", &ParticleSystem::additive);
    t.field("randomSeed", &ParticleSystem::randomSeed);
    t.field("emission", &ParticleSystem::emission);
    t.field("shape", &ParticleSystem::shape);
    t.field("collision", &ParticleSystem::collision);
    t.op("Play", &ParticleSystem::play);
    t.op("Stop", &ParticleSystem::stop);
    t.op("Clear", &ParticleSystem::clear);
    t.op("Emit", &ParticleSystem::emit);
}

// ---------------------------------------------------------------- lifecycle

void ParticleSystem::OnEnable() {
    engine().system<ParticleSystemSystem>().add(*this);
    // Disabling leaves the playing state alone, so a system that is enabled again in mid-play
    // carries on with its clock and particles instead of starting over.
    if (playOnAwake && !playing_) play();
}

void ParticleSystem::OnDisable() {
    if (auto* s = engine().findSystem<ParticleSystemSystem>()) s->remove(*this);
}

void ParticleSystem::OnDestroy() {
    // Leaves the list before its particle buffer is given away.
    OnDisable();
    if (particles_.capacity() == 0) return;
    if (auto* s = engine().findSystem<ParticleSystemSystem>()) s->giveBack(std::move(particles_));
}

// Runs once per component: play() and clear() do not restart the stream, so a second play draws
// new numbers. A randomSeed other than 0 gives the same sequence for each component that uses it;
// 0 asks the shared system for a seed.
void ParticleSystem::seed() {
    if (seeded_) return;
    seeded_ = true;
    const uint32_t s =
        randomSeed != 0 ? uint32_t(randomSeed) : engine().system<ParticleSystemSystem>().nextSeed();
    rng_ = uint64_t(s) * 6364136223846793005ull + 1442695040888963407ull;
}

void ParticleSystem::play() {
    // Does nothing while emission is running. If emission has ended but particles are still alive,
    // a new cycle starts and those particles stay.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    pending_ = 0;
    firedBursts_ = 0;
    // simulate skips emission during this frame, so the cycle does not begin with a time step that
    // was partly over before the start.
    playFrame_ = engine().time().frameCount;
    const auto room = size_t(std::clamp(maxParticles, 0, kReserveCap));
    if (particles_.capacity() >= room) return;
    // Only an empty list may be swapped for a recycled buffer; one with living particles must grow
    // in place to keep them.
    if (particles_.empty())
        particles_ = engine().system<ParticleSystemSystem>().takeBuffer(room);
    else
        particles_.reserve(room);
}

// Ends emission only. Particles already alive go on moving and dying, because simulate's particle
// loop does not look at these flags.
void ParticleSystem::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

float ParticleSystem::random01() {
    // PCG: each system has its own stream, so effects never shift the game's random numbers.
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t x = uint32_t(((rng_ >> 18u) ^ rng_) >> 27u);
    const uint32_t rot = uint32_t(rng_ >> 59u);
    // The mask covers a rotation of 0, where the second shift would otherwise be by 32 bits, which
    // is undefined for a 32-bit value.
    const uint32_t r = (x >> rot) | (x << ((32u - rot) & 31u));
    // 24 bits fit a float exactly, so the result is at least 0 and stays below 1; the largest is
    // 16777215 / 16777216.
    return float(r >> 8) / float(1u << 24);
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().transformPoint(p.position);
}

// ---------------------------------------------------------------- emission

void ParticleSystem::spawn() {
    seed();  // at the first particle, so a seed set after the component was added still counts
    Vector3 pos, dir;
    const float phi = kTwoPi * random01();
    if (shape.type == ParticleShapeType::Sphere) {
        // An even z together with an even angle around it spreads directions evenly over the
        // sphere. The max below keeps rounding from giving sqrt a negative number.
        const float z = 2 * random01() - 1;
        const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = Vector3(ring * std::cos(phi), ring * std::sin(phi), z);
        // The cube root fills the volume evenly: half the radius holds an eighth of the volume, so
        // it gets an eighth of the particles.
        pos = dir * (shape.radius * std::cbrt(random01()));
    } else {
        const float maxTilt = std::clamp(shape.angle, 0.0f, 90.0f) * kDegToRad;
        float tilt;
        if (shape.radius > 0) {
            // Rays lean out with their distance from the axis, as if from one apex behind the disc.
            const float f = std::sqrt(random01());
            // The square root spreads the points evenly over the disc's area. With an angle of 30,
            // a particle born at half the radius tilts by 15 degrees.
            pos = Vector3(std::cos(phi), std::sin(phi), 0) * (shape.radius * f);
            tilt = maxTilt * f;
        } else {
            pos = Vector3(0);
            const float c = 1 - random01() * (1 - std::cos(maxTilt));  // even over the cone's cap
            tilt = std::acos(c);
        }
        // The cone opens along +z before the shape's own rotation is applied.
        dir = Vector3(std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt));
    }
    if (shape.rotation != Vector3(0)) {
        const Quaternion q = math::euler(shape.rotation);
        pos = q * pos;
        dir = q * dir;
    }
    Particle p;
    if (simulationSpace == SimulationSpace::World) {
        // Fixed in the world at birth, so moving the object later does not carry the particle
        // along. In local space it follows the object, and worldPosition converts it on demand.
        p.position = transform().transformPoint(pos);
        p.velocity = transform().rotation() * dir * startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    // A lifetime above zero keeps the age / lifetime division in simulate valid.
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.startSize = p.size = startSize;
    p.color = startColor;
    // Kept apart because simulate rewrites color.a each step and needs the original to scale from.
    p.startAlpha = startColor.a;
    particles_.push_back(p);
}

// Particles that do not fit under maxParticles are dropped, not saved for later: asking for 10
// with 95 of 100 alive gives 5. A count of 0 or less does nothing.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) spawn();
}

// Bursts due and the rate's share over [from, to] of the current cycle.
void ParticleSystem::emitOver(float from, float to) {
    if (!emission.enabled) return;
    // firedBursts_ holds one bit per burst, which limits a system to its first 64.
    for (size_t i = 0; i < emission.bursts.size() && i < 64; ++i) {
        const ParticleBurst& b = emission.bursts[i];
        if (firedBursts_ & (1ull << i) || b.time > to) continue;
        // Marked before emitting, so a burst cut short by maxParticles is not tried again in this
        // cycle.
        firedBursts_ |= 1ull << i;
        emit(b.count);
    }
    // Carries the fraction of a particle from frame to frame. A rate of 10 with steps of 0.016 s
    // adds 0.16 each time, so the seventh step reaches 1.12, emits one and keeps 0.12.
    pending_ += double(std::max(0.0f, emission.rateOverTime)) * double(to - from);
    // The small tolerance counts a sum that rounding left just under a whole number. That can take
    // pending_ slightly below zero, which the last line of the method sets right.
    const int n = static_cast<int>(std::floor(pending_ + 1e-6));
    if (n > 0) {
        pending_ -= n;
        emit(n);
    }
    if (pending_ < 0) pending_ = 0;
}

// ---------------------------------------------------------------- simulation

void ParticleSystem::simulate(float dt) {
    // Also turns away NaN. With no time passing, nothing ages, moves or is emitted.
    if (!(dt > 0)) return;
    const bool world = simulationSpace == SimulationSpace::World;
    Vector3 gravity(0);
    if (gravityModifier != 0) {
        const PhysicsWorld* pw = engine().findSystem<PhysicsWorld>();
        gravity = (pw ? pw->gravity() : kDefaultGravity) * gravityModifier;
        // Local particles keep their velocity in the object's space, so gravity has to be turned
        // into it to still pull down in the world.
        if (!world) gravity = transform().inverseTransformDirection(gravity);
    }
    PhysicsWorld* physics = collision.enabled ? engine().findSystem<PhysicsWorld>() : nullptr;
    const QueryTriggers triggers = collision.hitTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore;
    // Particles meet what their own list names and their layer may touch.
    const uint32_t hitMask = collision.collidesWith.value & Layers::collisionMask(gameObject().layer());

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the freed place and i stays, so that particle gets its own
            // update next. It costs no shifting, but the list does not stay in order of birth.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        const Vector3 before = p.position;
        // Velocity changes before position, so this step already moves with the new speed.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (physics) {
            const Vector3 a = world ? before : transform().transformPoint(before);
            const Vector3 b = world ? p.position : transform().transformPoint(p.position);
            RaycastHit hit;
            // Tests the whole path of the step, not just its end, so a fast particle does not pass
            // through a thin wall. A particle that did not move has no path to test.
            if (a != b && physics->linecast(a, b, &hit, hitMask, triggers)) {
                // Only recorded here; calling receivers inside the loop could change the list
                // being walked.
                hits_.emplace_back(hit.gameObject);
                if (collision.bounce <= 0) {
                    p = particles_.back();
                    particles_.pop_back();
                    continue;
                }
                const Vector3 n =
                    world ? hit.normal : glm::normalize(transform().inverseTransformDirection(hit.normal));
                // Lifted a little off the surface, so the next step's line does not start on it.
                const Vector3 at = hit.point + hit.normal * 1e-3f;
                // Mirrors the velocity at the surface and scales it: (1, -4, 0) on a floor with
                // normal (0, 1, 0) and bounce 0.5 becomes (0.5, 2, 0).
                p.velocity = (p.velocity - 2.0f * glm::dot(p.velocity, n) * n) * collision.bounce;
                p.position = world ? at : transform().inverseTransformPoint(at);
            }
        }
        const float f = p.age / p.lifetime;
        // Runs in a straight line from the start size to start size times sizeOverLifetime. A
        // start size of 2 with a factor of 0 is 1.5 after a quarter of the life. Alpha works the
        // same way.
        p.size = p.startSize * (1 + (sizeOverLifetime - 1) * f);
        p.color.a = p.startAlpha * (1 + (alphaOverLifetime - 1) * f);
        ++i;
    }

    // Started during this frame: the cycle's clock starts with the next one.
    if (emitting_ && playFrame_ != engine().time().frameCount) {
        const float cycle = std::max(duration, 0.0f);
        float from = time_, to = time_ + dt;
        // One step can span several cycles: 2.5 s with a duration of 1 s runs two full cycles and
        // ends at 0.5 in the third. The guard limits the work when the duration is tiny.
        for (int guard = 0; guard < 1000; ++guard) {
            if (to < cycle) {
                emitOver(from, to);
                time_ = to;
                break;
            }
            emitOver(from, cycle);
            // A duration of 0 ends after one pass even when looping, since it could not use up any
            // time. Bursts at time 0 have still fired in that pass.
            if (!looping || cycle <= 0) {
                emitting_ = false;
                time_ = cycle;
                break;
            }
            from = 0;
            to -= cycle;
            // Lets each burst fire again in the new cycle.
            firedBursts_ = 0;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // Must stay the last statement, as this object may no longer exist when the call returns.
    if (!hits_.empty()) deliverHits();
}

void ParticleSystem::deliverHits() {
    // After the particle loop: a receiver may clear or destroy this system.
    const std::shared_ptr<LifeToken> self = lifeToken();
    GameObject& owner = gameObject();
    for (size_t h = 0; h < hits_.size(); ++h) {
        // Empty if an earlier receiver has destroyed the object that was hit.
        GameObject* other = hits_[h].get();
        if (!other) continue;
        // Goes by index and asks for the size each time, because a receiver may add or remove
        // components while the list is walked.
        for (size_t i = 0; i < owner.components().size(); ++i) {
            Component* c = owner.components()[i].get();
            if (c->enabled()) c->OnParticleCollision(*other);
            // The token outlives the component and tells when it is gone; after that neither hits_
            // nor the owner may be touched.
            if (!self->object) return;
        }
    }
    hits_.clear();
}

// ---------------------------------------------------------------- system

void ParticleSystemSystem::add(ParticleSystem& ps) { systems_.add(ps); }

void ParticleSystemSystem::remove(ParticleSystem& ps) { systems_.remove(ps); }

// Returns an empty buffer with room for at least count particles, perhaps many more. If no spare
// one is large enough, a new one is allocated.
std::vector<Particle> ParticleSystemSystem::takeBuffer(size_t count) {
    for (size_t i = spareBuffers_.size(); i-- > 0;) {
        if (spareBuffers_[i].capacity() < count) continue;
        std::vector<Particle> buffer = std::move(spareBuffers_[i]);
        spareBuffers_[i] = std::move(spareBuffers_.back());
        spareBuffers_.pop_back();
        return buffer;
    }
    std::vector<Particle> buffer;
    buffer.reserve(count);
    return buffer;
}

void ParticleSystemSystem::giveBack(std::vector<Particle>&& buffer) {
    // Enough for a screenful of effects; more would only hold memory nobody asks for again.
    if (spareBuffers_.size() >= kSpareBufferLimit) return;
    // Ends the particles but keeps the capacity, which is what takeBuffer compares.
    buffer.clear();
    spareBuffers_.push_back(std::move(buffer));
}

void ParticleSystemSystem::lateTick(float deltaTime) {
    // Receivers called from simulate may enable or disable systems, so the size is read each time
    // and an entry may be null. compact() waits until the loop is over so that positions do not
    // shift under it.
    for (size_t i = 0; i < systems_.size(); ++i)
        if (ParticleSystem* ps = systems_[i]) ps->simulate(deltaTime);
    systems_.compact();
}

}  // namespace engine
