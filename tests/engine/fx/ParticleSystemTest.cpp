/*
 * Drives particle systems with exact frame counts and checks emission, lifetime, motion, shape and
 * buffer reuse. The system() helper gives a silent emitter with long-lived particles, so a test
 * turns on only what it measures and then either emits directly or runs frames. The step of 1/32 s
 * is exact in binary, which lets tests expect whole particle counts at given times.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 32;

class ParticleTest : public testing::Test {
protected:
    // A system that only emits what a test asks for, with particles that outlive the test.
    ParticleSystem& system(Vector3 at = Vector3(0)) {
        GameObject& go = engine.createObject("Effect");
        go.transform().setPosition(at);
        auto& ps = go.addComponent<ParticleSystem>();
        ps.emission.rateOverTime = 0;
        ps.startLifetime = 100;
        ps.duration = 100;
        return ps;
    }
    // Rounded to the nearest whole frame, so a time shorter than half a step would run none.
    void seconds(float s) { engine.runFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    Engine engine;
};

TEST_F(ParticleTest, TheRateEmitsItsShareOfEachSecond) {
    struct Case {
        float rate, seconds, cycle;
        int expected;
    };
    // At 3 per second a frame earns only 3/32 of a particle, so fractions must be carried over.
    // The last case wraps its cycle four times in the second and must still give 8, so a wrap may
    // not disturb the count.
    for (const Case c : {Case{10, 1, 100, 10}, Case{10, 2.5f, 100, 25}, Case{3, 1, 100, 3},
                         Case{48, 0.5f, 100, 24}, Case{8, 1, 0.25f, 8}}) {
        ParticleSystem& ps = system();
        ps.setEmissionRate(c.rate);
        ps.duration = c.cycle;
        seconds(c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected)
            << c.rate << "/s for " << c.seconds << " s, cycle " << c.cycle;
        engine.destroy(&ps.gameObject());
    }
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAtTheirTime) {
    ParticleSystem& ps = system();
    ps.duration = 1;
    ps.emission.bursts = {{0, 5}, {0.5f, 3}};
    seconds(kDt);
    EXPECT_EQ(ps.particleCount(), 5);
    // That is 14 frames, 15 with the one before, so the clock stands one frame short of the burst
    // at 0.5 s.
    seconds(0.5f - 2 * kDt);
    EXPECT_EQ(ps.particleCount(), 5);
    seconds(kDt);
    EXPECT_EQ(ps.particleCount(), 8);
    seconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 13);  // the next cycle began with its own first burst

    ParticleSystem& once = system();
    once.looping = false;
    once.duration = 1;
    // The burst asks for 50 and the limit cuts it to 20. With a lifetime of 100 s they are all
    // still there after the single cycle has ended.
    once.maxParticles = 20;
    once.emission.bursts = {{0, 50}};
    seconds(3);
    EXPECT_EQ(once.particleCount(), 20);
    EXPECT_FALSE(once.isEmitting());
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndPlayStartsAgain) {
    ParticleSystem& ps = system();
    ps.startLifetime = 0.5f;
    // One particle per frame, so counts equal frames: 8 after a quarter of a second.
    ps.setEmissionRate(32);
    seconds(0.25f);
    EXPECT_EQ(ps.particleCount(), 8);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    // Playing and alive are different things: a stopped system stays alive until its last particle
    // is gone.
    EXPECT_TRUE(ps.isAlive());
    seconds(0.375f);
    // By now 20 frames have run and a particle lives 16, so those from the first four frames are
    // gone and four remain.
    EXPECT_EQ(ps.particleCount(), 4);  // the older half has lived its half second
    seconds(0.125f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());

    ps.play();
    seconds(0.25f);
    EXPECT_EQ(ps.particleCount(), 8);
    ps.clear();
    ps.setEmissionRate(0);
    seconds(0.25f);
    EXPECT_EQ(ps.particleCount(), 0);
    // Neither an empty buffer nor a zero rate ends a looping system; it goes on playing.
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, ADestroyedSystemsBufferServesTheNextOneThatFitsInIt) {
    // Room is taken when a system starts playing, so its size is set while it is still off.
    auto playing = [&](int maxParticles) -> ParticleSystem& {
        GameObject& go = engine.createObject("Effect");
        go.setActive(false);
        auto& ps = go.addComponent<ParticleSystem>();
        ps.emission.rateOverTime = 0;
        ps.startLifetime = 100;
        ps.maxParticles = maxParticles;
        go.setActive(true);
        return ps;
    };
    ParticleSystem& first = playing(64);
    first.emit(5);
    // Kept only to compare addresses later. It is never followed, since its system is about to be
    // destroyed.
    const Particle* buffer = first.particles().data();
    engine.destroy(&first.gameObject());
    // A frame passes so that the destruction has taken effect before other systems ask for room.
    seconds(kDt);

    ParticleSystem& bigger = playing(128);
    bigger.emit(100);
    // The freed buffer has room for 64, too few for 128, so it must be left for a system it can
    // hold.
    EXPECT_NE(bigger.particles().data(), buffer);
    EXPECT_EQ(bigger.particleCount(), 100);

    ParticleSystem& next = playing(32);
    EXPECT_EQ(next.particleCount(), 0);  // none of the first system's particles came along
    next.emit(3);
    EXPECT_EQ(next.particles().data(), buffer);
    EXPECT_EQ(next.particleCount(), 3);
}

TEST_F(ParticleTest, ANonLoopingSystemEndsWhenItsLastParticleDies) {
    ParticleSystem& ps = system();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.25f;
    ps.emission.bursts = {{0, 4}};
    // The burst dies at 0.25 s and the cycle ends at 0.5 s. With neither particles nor emission
    // left, the system stops playing without a call to stop().
    seconds(0.5f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_FALSE(ps.isAlive());
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, GravityPullsByTheWorldsGravityTimesTheModifier) {
    ParticleSystem& ps = system();
    ps.startSpeed = 0;
    ps.gravityModifier = 2;
    ps.emit(1);
    seconds(0.5f);
    // 9.81 times the modifier 2 for half a second gives 9.81 downwards.
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f, 1e-3f);

    Physics::setGravity({0, -4, 0});
    ParticleSystem& tilted = system();
    tilted.startSpeed = 0;
    tilted.gravityModifier = 1;
    tilted.transform().setEulerAngles({90, 0, 0});  // local space turned: gravity still pulls down
    tilted.emit(1);
    seconds(0.5f);
    // Free fall gives 4 * 0.5 * 0.5 / 2 = 0.5 down. The wide tolerance allows for moving in steps;
    // updating velocity before position, for instance, would give about 0.53.
    EXPECT_NEAR(tilted.worldPosition(tilted.particles()[0]).y, -4 * 0.5f * 0.5f / 2, 0.05f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        ParticleSystem& ps = system({1, 0, 0});
        ps.simulationSpace = space;
        ps.startSpeed = 0;
        // With no radius the particle starts exactly at the emitter, at x = 1.
        ps.shape.radius = 0;
        ps.emit(1);
        ps.transform().setPosition({6, 0, 0});
        seconds(kDt);
        // A world-space particle stays at 1, while a local one is carried along to 6.
        EXPECT_NEAR(ps.worldPosition(ps.particles()[0]).x, space == SimulationSpace::World ? 1 : 6, 1e-4f);
    }
}

TEST_F(ParticleTest, ShapesAimParticlesAsConfigured) {
    ParticleSystem& cone = system();
    cone.simulationSpace = SimulationSpace::World;
    cone.transform().setEulerAngles({0, 90, 0});  // forward is +X
    cone.shape = {ParticleShapeType::Cone, 30, 0};
    cone.startSpeed = 3;
    cone.emit(200);
    for (const Particle& p : cone.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 3, 1e-4f);
        // The 30 is the largest angle from forward on any side; the extra hundredth covers
        // rounding.
        EXPECT_LE(math::angle(p.velocity, {1, 0, 0}), 30.01f);
    }

    ParticleSystem& ball = system();
    ball.shape = {ParticleShapeType::Sphere, 0, 2};
    ball.startSpeed = 1;
    ball.emit(200);
    float farthest = 0;
    for (const Particle& p : ball.particles()) {
        EXPECT_LE(glm::length(p.position), 2.0001f);
        // The speed is 1, so a dot product of 1 with the unit direction from the centre means the
        // velocity points straight outwards. No frame has run, so these are still the starting
        // positions.
        EXPECT_NEAR(glm::dot(glm::normalize(p.position), p.velocity), 1, 1e-3f);  // straight out
        farthest = std::max(farthest, glm::length(p.position));
    }
    // Of 200 particles at least one must lie in the outer quarter of the radius, which shows that
    // the configured radius is really used.
    EXPECT_GT(farthest, 1.5f);
}

TEST_F(ParticleTest, SizeAndAlphaFollowTheParticlesAge) {
    ParticleSystem& ps = system();
    ps.startLifetime = 1;
    ps.startSize = 2;
    ps.startColor = {1, 1, 1, 0.8f};
    ps.sizeOverLifetime = 3;
    ps.alphaOverLifetime = 0;
    ps.emit(1);
    seconds(0.5f);
    // Both multipliers start at 1 and are halfway at half the lifetime: size is 2 times 2, and
    // alpha is 0.8 times 0.5.
    EXPECT_NEAR(ps.particles()[0].size, 4, 1e-4f);
    EXPECT_NEAR(ps.particles()[0].color.a, 0.4f, 1e-4f);
}

TEST_F(ParticleTest, SeededSystemsRepeatTheirParticles) {
    auto run = [this] {
        ParticleSystem& ps = system();
        // Set before the first emit, so that the positions drawn come from this seed. Each run
        // uses a new system, and the positions must match exactly, not nearly.
        ps.randomSeed = 7;
        ps.shape.type = ParticleShapeType::Sphere;
        ps.emit(5);
        std::vector<Vector3> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace engine
