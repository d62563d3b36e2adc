/*
 * Runs the stock effect templates and a few built objects through a real engine at a fixed step.
 * Each effect is instantiated, stepped and watched through a Handle, which turns false once its
 * object is destroyed. The tests check that particles appear, that effects carrying
 * AutoDestroyEffect go away by themselves, and that particles meant to rise do.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/data/Template.h"
#include "engine/fx/AutoDestroyEffect.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 32;

TEST(EffectTemplates, OneShotEffectsShowParticlesThenRemoveThemselves) {
    Engine engine;
    const auto templates = engine.assets().loadAll<Template>("fx");
    ASSERT_GE(templates.size(), 5u);
    for (const auto& tpl : templates) {
        GameObject* go = engine.instantiate(*tpl, {0, 3, 0}, identityRotation());
        ASSERT_NE(go, nullptr) << tpl->path;
        const bool selfRemoving = go->getComponent<AutoDestroyEffect>() != nullptr;
        const Handle<GameObject> h(go);
        int most = 0;
        // Ten seconds at 32 steps each, cut short once the effect has removed itself.
        for (int i = 0; i < 10 * 32 && h; ++i) {
            engine.step(kDt);
            // The step may have destroyed the object, so the handle is tested again before it is
            // followed.
            if (!h) break;
            int n = 0;
            for (ParticleSystem* ps : h->getComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
            most = std::max(most, n);
        }
        EXPECT_GT(most, 0) << tpl->path;
        EXPECT_EQ(!h, selfRemoving) << tpl->path;
        if (h) engine.destroy(h.get());
    }
}

TEST(EffectTemplates, ASystemThatNeverPlaysIsRemovedAtOnce) {
    Engine engine;
    GameObject& go = engine.createObject("Dud");
    auto& ps = go.addComponent<ParticleSystem>();
    // Stopped before AutoDestroyEffect is added, so the system has neither particles nor any to
    // come, and a single step must be enough.
    ps.stop();
    go.addComponent<AutoDestroyEffect>();
    const Handle<GameObject> h(&go);
    engine.step(kDt);
    EXPECT_FALSE(h);
}

TEST(EffectTemplates, UpwardEffectsThrowTheirParticlesUp) {
    Engine engine;
    for (const char* path : {"fx/SmokePuff", "fx/PotBurst"}) {
        const auto tpl = engine.assets().load<Template>(path);
        ASSERT_NE(tpl, nullptr) << path;
        GameObject* go = engine.instantiate(*tpl, {0, 3, 0}, identityRotation());
        ASSERT_NE(go, nullptr);
        engine.step(kDt);
        auto* ps = go->getComponent<ParticleSystem>();
        ASSERT_GT(ps->particleCount(), 0) << path;
        for (const Particle& p : ps->particles()) EXPECT_GT(p.velocity.y, 0) << path;
    }
}

}  // namespace
}  // namespace engine
