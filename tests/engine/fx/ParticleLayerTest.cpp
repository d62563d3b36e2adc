#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

struct HitCount final : Component {
    int hits = 0;
    void OnParticleCollision(GameObject&) override { ++hits; }
};

// A jet aimed at a wall on the monster layer, its particles allowed to hit every layer: the
// collision matrix of the jet's own layer still decides what they meet.
TEST(ParticleLayerTest, ParticlesHitOnlyWhatTheirLayerTouches) {
    constexpr int kPlayer = 9, kMonster = 10;
    Engine engine;
    Layers::setCollides(kPlayer, kMonster, false);
    GameObject& wall = engine.createObject("Wall");
    wall.transform().setPosition({0, 0, 5});
    wall.setLayer(kMonster);
    wall.addComponent<BoxCollider>().setSize({4, 4, 1});
    auto hitsFrom = [&](int layer) {
        GameObject& go = engine.createObject("Breath");
        go.setLayer(layer);
        auto& jet = go.addComponent<ParticleSystem>();
        jet.emission.rateOverTime = 0;
        jet.startLifetime = 2;
        jet.startSpeed = 10;
        jet.shape = {ParticleShapeType::Cone, 0, 0};
        jet.collision.enabled = true;
        auto& count = go.addComponent<HitCount>();
        jet.emit(3);
        engine.runFrames(32, 1.0f / 32);
        return count.hits;
    };
    EXPECT_EQ(hitsFrom(0), 3);
    EXPECT_EQ(hitsFrom(kPlayer), 0);
    Layers::resetCollisions();
}

}  // namespace
}  // namespace engine
