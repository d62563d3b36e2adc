/*
 * Fires particles at a wall and checks which hits are reported and what becomes of the particles.
 * The fixture builds a box and a jet whose object carries two HitLog components; a test adjusts
 * the jet's collision settings, emits by hand, runs a second of frames and then compares the logs
 * with the surviving particles. Emission happens after the settings are made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 32;

// What the breath's damage components see.
struct HitLog final : Component {
    std::vector<std::string> hits;
    void OnParticleCollision(GameObject& other) override { hits.push_back(other.name()); }
};

class ParticleCollisionTest : public testing::Test {
protected:
    // A wall across +Z at distance 5 and a jet of three particles aimed straight at it.
    void SetUp() override {
        // The box is centred at z = 5 and 1 deep, so its near face is at 4.5. At speed 10 a
        // particle gets there in about 0.45 s, well within its lifetime of 2 s.
        GameObject& wall = engine.createObject("Wall");
        wall.transform().setPosition({0, 0, 5});
        wall.setLayer(10);
        wall.addComponent<BoxCollider>().setSize({4, 4, 1});
        GameObject& go = engine.createObject("Breath");
        jet = &go.addComponent<ParticleSystem>();
        jet->emission.rateOverTime = 0;
        jet->startLifetime = 2;
        jet->startSpeed = 10;
        jet->shape = {ParticleShapeType::Cone, 0, 0};
        jet->simulationSpace = SimulationSpace::World;
        jet->collision.enabled = true;
        log = &go.addComponent<HitLog>();
        second = &go.addComponent<HitLog>();
    }
    // Adding a half rounds to the nearest frame count, so one second is 32 frames whatever small
    // error the division leaves.
    void seconds(float s) { engine.runFrames(static_cast<int>(s / kDt + 0.5f), kDt); }

    Engine engine;
    ParticleSystem* jet = nullptr;
    HitLog* log = nullptr;
    HitLog* second = nullptr;
};

TEST_F(ParticleCollisionTest, EveryComponentHearsOfEachParticleThatHits) {
    jet->emit(3);
    seconds(1);
    const std::vector<std::string> three(3, "Wall");
    EXPECT_EQ(log->hits, three);
    EXPECT_EQ(second->hits, three);
    EXPECT_EQ(jet->particleCount(), 0);  // they died on the wall
}

TEST_F(ParticleCollisionTest, OnlyTheChosenLayersAndTriggersAreHit) {
    struct Case {
        const char* what;
        uint32_t mask;
        bool wallIsTrigger, hitTriggers;
        size_t hits;
    };
    const Case cases[] = {
        {"layer left out", ~(1u << 10), false, false, 0},
        {"layer chosen", 1u << 10, false, false, 2},
        {"trigger ignored", Layers::kAll, true, false, 0},
        {"trigger hit", Layers::kAll, true, true, 2},
    };
    for (const Case& c : cases) {
        log->hits.clear();
        // Particles that missed in the last case outlive its one second, so they have to go before
        // the next count.
        jet->clear();
        jet->collision.collidesWith.value = c.mask;
        jet->collision.hitTriggers = c.hitTriggers;
        engine.find("Wall")->getComponent<BoxCollider>()->setTrigger(c.wallIsTrigger);
        jet->emit(2);
        seconds(1);
        EXPECT_EQ(log->hits.size(), c.hits) << c.what;
        // Without bounce a particle dies where it hits, so the survivors are those that did not:
        // two emitted less the hits.
        EXPECT_EQ(jet->particleCount(), 2 - int(c.hits)) << c.what;
    }
}

TEST_F(ParticleCollisionTest, BouncingParticlesComeBackSlower) {
    jet->collision.bounce = 0.5f;
    jet->emit(1);
    seconds(1);
    ASSERT_EQ(jet->particleCount(), 1);
    EXPECT_EQ(log->hits, std::vector<std::string>{"Wall"});
    // Half of the speed is kept and its direction reversed: 10 becomes -5. After about 0.55 s of
    // flying back the particle is well in front of the wall, and it hits only once.
    EXPECT_NEAR(jet->particles()[0].velocity.z, -5, 1e-3f);
    EXPECT_LT(jet->particles()[0].position.z, 4.5f);
}

TEST_F(ParticleCollisionTest, NothingIsReportedWithCollisionOff) {
    jet->collision.enabled = false;
    jet->emit(2);
    seconds(1);
    EXPECT_TRUE(log->hits.empty());
    EXPECT_EQ(jet->particleCount(), 2);
    // Beyond the wall's centre, so the particle really passed through rather than stopping
    // unreported.
    EXPECT_GT(jet->particles()[0].position.z, 5);
}

}  // namespace
}  // namespace engine
