/*
 * Checks fire in both directions: the player's breath and fire balls against monsters, dummies and
 * crates, and a monster's breath against the player's health. Most breath tests call the particle
 * collision handler directly, which keeps them independent of where particles fly; one lets the
 * real particles travel to a boar. Fire balls go through the physics, so those tests run a few
 * frames before looking at velocities. Objects expected to vanish are watched through handles or
 * counted by name, since a plain pointer would dangle once they are destroyed.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DragonRig.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/dragon/DragoEffects.h"
#include "game/dragon/FireBreath.h"
#include "game/dragon/Fireball.h"
#include "game/level/StrawDummy.h"
#include "game/monsters/BreathDragon.h"
#include "game/monsters/MonsterControl.h"

namespace dragon {
namespace {

using engine::Vector3;
using testing_support::DragonRigTest;

class FireTest : public DragonRigTest {
protected:
    // Adds the component by its type name, as a template would, and casts the result to the common
    // base. The result is null if the named component isn't a MonsterControl.
    MonsterControl* monster(const std::string& name, const char* component, const char* tag = "Monster") {
        auto& go = engine().createObject(name);
        go.setTag(tag);
        return dynamic_cast<MonsterControl*>(go.addComponent(component));
    }
};

TEST_F(FireTest, TheBreathKillsAMonsterByTheFirstNameItsModelMatches) {
    struct Case {
        const char* name;
        const char* component;
        const char* tag;
        bool dies;
    };
    // The deciding part may stand anywhere in the name, so "Red Toon Dragon" and "Toon Crystal
    // Keeper (3)" both die. It then picks one component type to look for: "Toon Bat Dragon" counts
    // as a bat, has no bat component and lives, although it carries the dragon one. The name alone
    // isn't enough either, as the untagged ghost shows.
    const Case cases[] = {
        {"Toon Bat", "MonsterBatControl", "Monster", true},
        {"Toon Crystal Keeper (3)", "MonsterKeeperControl", "Monster", true},
        {"Red Toon Dragon", "MonsterDragonControl", "Monster", true},
        {"Toon Wild Boar", "MonsterBoarControl", "Monster", true},
        {"Toon Ghost", "MonsterGhostControl", "Monster", true},
        {"Toon Rock Golem", "MonsterRockControl", "Monster", true},
        {"Toon Dragon", "MonsterBatControl", "Monster", false},         // the name's component is missing
        {"Toon Bat Dragon", "MonsterDragonControl", "Monster", false},  // the first name part decides
        {"Goblin", "MonsterKeeperControl", "Monster", false},
        {"Toon Ghost", "MonsterGhostControl", "Untagged", false},
        {"toon ghost", "MonsterGhostControl", "Monster", false},  // names match case and all
    };
    // One breath serves the whole table. No frame is run between the contact and the check, so a
    // monster must be dying by the time the handler returns.
    engine::GameObject* breathObject = &engine().createObject("Breath");
    FireBreath& breath = breathObject->addComponent<FireBreath>();
    for (const Case& c : cases) {
        MonsterControl* m = monster(c.name, c.component, c.tag);
        ASSERT_TRUE(m) << c.component;
        breath.OnParticleCollision(m->gameObject());
        EXPECT_EQ(m->isDying(), c.dies) << c.name << " with " << c.component << " tagged " << c.tag;
    }
}

// The tutorial's dummies are found by name as the monsters are; one caught burns down and is gone.
TEST_F(FireTest, TheBreathSetsAStrawDummyAlightOnce) {
    FireBreath& breath = engine().createObject("Breath").addComponent<FireBreath>();
    // The box collider is part of the case: the test reads it afterwards to see that a burning
    // dummy no longer blocks the way.
    auto dummy = [&](const char* name, const char* tag) {
        auto& go = engine().createObject(name);
        go.setTag(tag);
        go.addComponent<engine::BoxCollider>();
        return &go.addComponent<StrawDummy>();
    };
    StrawDummy* caught = dummy("Straw Dummy 2", "Monster");
    StrawDummy* untagged = dummy("Straw Dummy", "Untagged");
    breath.OnParticleCollision(caught->gameObject());
    breath.OnParticleCollision(untagged->gameObject());
    EXPECT_TRUE(caught->burning());
    EXPECT_FALSE(untagged->burning());
    EXPECT_FALSE(caught->gameObject().getComponent<engine::BoxCollider>()->enabled())
        << "no longer in the way";
    // Taken while the dummy still exists. The handle turns false when the object is destroyed,
    // whereas the caught pointer must not be used after the frames below.
    engine::Handle<engine::GameObject> burnt = &caught->gameObject();
    breath.OnParticleCollision(caught->gameObject());  // the breath keeps touching it
    // Waits 1.4 times the burning time plus five frames. With burnSeconds at 1, that would be 84 +
    // 5 = 89 frames.
    engine().runFrames(int(caught->burnSeconds * 1.4f * 60) + 5, 1.0f / 60.0f);
    EXPECT_FALSE(burnt) << "burnt away";
}

TEST_F(FireTest, ParticlesOfTheDragonsBreathReachAMonsterAndPassTheDragon) {
    MonsterControl* boar = monster("Toon Wild Boar", "MonsterBoarControl");
    boar->gameObject().setLayer(10);
    // Straight ahead of the dragon, which stands at the origin facing +Z. The box is 1 deep, so
    // its near face is at z = 2.5 and the particles have to cross that gap within the 60 frames.
    boar->gameObject().transform().setPosition({0, 1, 3});
    boar->gameObject().addComponent<engine::BoxCollider>().setSize({2, 2, 1});
    const int bloodBefore = level->CurrentBlood;
    fire->FireAttack(DragoFire::kBreathOn);
    frames(60);
    EXPECT_TRUE(boar->isDying());
    EXPECT_EQ(level->CurrentBlood, bloodBefore) << "the dragon's own breath never hurts it";
    fire->FireAttack(DragoFire::kBreathOff);
    // The emission rate is what closing the breath sets to zero; particles already in the air are
    // not looked at.
    EXPECT_EQ(fire->breath()->emissionRate(), 0);
}

TEST_F(FireTest, EachContactOfTheMonsterBreathWithThePlayerTakesTwoHealth) {
    engine::GameObject& breathObject = engine().createObject("MonsterBreath");
    BreathDragon& breath = breathObject.addComponent<BreathDragon>();
    const int full = level->CurrentBlood;
    // Leaves room for three hits, so that running out of health can't disturb the sum below.
    ASSERT_GT(full, 10);
    engine::GameObject& coin = engine().createObject("Coin");
    coin.setTag("Coin");
    breath.OnParticleCollision(coin);
    breath.OnParticleCollision(*ground);
    EXPECT_EQ(level->CurrentBlood, full);
    // Three contacts in the same frame must all count, with no pause of invulnerability between
    // them. The coin and the ground before them cost nothing.
    for (int i = 0; i < 3; ++i) breath.OnParticleCollision(*dragon);
    EXPECT_EQ(level->CurrentBlood, full - 3 * BreathDragon::kDamage);
}

TEST_F(FireTest, TheMonsterBreathWithoutALevelDoesNothing) {
    // The level object is destroyed at once, so the instance is already null when the breath looks
    // for it. The test passes if the contact simply returns; the rig's level pointer must not be
    // used after this.
    engine().destroyImmediate(&level->gameObject());
    ASSERT_EQ(GameController::Instance(), nullptr);
    engine::GameObject& breathObject = engine().createObject("MonsterBreath");
    breathObject.addComponent<BreathDragon>().OnParticleCollision(*dragon);
}

TEST_F(FireTest, EffectsPlayByNameOrTheFirstAndGoAfterTheirLifeTime) {
    auto* effects = dragon->getComponent<DragoEffects>();
    ASSERT_TRUE(effects);
    ASSERT_FALSE(effects->effect.empty());
    auto puffs = [&] {
        // Subtracts one for the dragon's own breath, which is a particle system too and exists
        // from the moment the dragon is spawned.
        return static_cast<int>(engine().findObjectsOfType<engine::ParticleSystem>().size()) - 1;
    };
    ASSERT_EQ(puffs(), 0) << "only the breath";
    effects->PlayEffect("no such effect");
    EXPECT_EQ(puffs(), 1) << "an unknown name plays the first effect";
    // Runs the effect's life time in frames plus five spare. A LifeTime of 2 would give 125
    // frames.
    frames(static_cast<int>(effects->effect[0].LifeTime * 60) + 5);
    EXPECT_EQ(puffs(), 0);

    // With an empty list there is no first effect to fall back on, so the call has to warn instead
    // of reading element 0.
    effects->effect.clear();
    engine::LogCapture log;
    effects->PlayEffect("Dust");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no effects"));
}

TEST_F(FireTest, AFireBallPushesWhatItHitsAndBurstsOnce) {
    auto ball = [&](Vector3 at) -> Fireball& {
        auto& go = engine().createObject("FireBall");
        go.transform().setPosition(at);
        auto& shape = go.addComponent<engine::SphereCollider>();
        // A trigger gets no push from the physics on contact, so the speed the crate gains must
        // come from the fire ball's own code.
        shape.setTrigger(true);
        auto& rb = go.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        auto& f = go.addComponent<Fireball>();
        f.explotion = engine().assets().load<engine::Template>("fx/Explosion");
        return f;
    };
    auto crate = [&](Vector3 at, int layer) -> engine::Rigidbody& {
        auto& go = engine().createObject("Crate");
        go.setLayer(layer);
        go.transform().setPosition(at);
        go.addComponent<engine::BoxCollider>();
        auto& rb = go.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        return rb;
    };
    // Up in the air, so that the ball meets only the crate.
    engine::Rigidbody& hit = crate({5, 3, 0}, 0);
    // The crate's unit box has its near face at x = 4.5, only 0.2 from the ball's centre. The test
    // gives the ball no speed, so the hit has to come from this overlap.
    engine::Handle<engine::GameObject> first = &ball({4.3f, 3, 0}).gameObject();
    frames(4);
    EXPECT_FALSE(first) << "the ball bursts";
    EXPECT_GT(engine::math::magnitude(hit.velocity()), 1.0f) << "and pushes what it hit";
    auto explosions = [&] {
        int n = 0;
        // Objects waiting to be destroyed can still be in the engine's list, so they are left out
        // of the count.
        for (const auto& go : engine().objects())
            if (go->name().starts_with("Explosion") && !go->destroyPending()) ++n;
        return n;
    };
    EXPECT_EQ(explosions(), 1) << "into one explosion";
    // 125 frames are about 2.08 s, just past the two seconds an explosion lasts.
    frames(125);
    EXPECT_EQ(explosions(), 0) << "which goes two seconds later";

    // The same gap as before, mirrored to the other side, so the layer is what makes the
    // difference.
    engine::Rigidbody& ignored = crate({-5, 3, 0}, engine::Layers::kIgnoreRaycast);
    engine::Handle<engine::GameObject> second = &ball({-4.3f, 3, 0}).gameObject();
    frames(4);
    EXPECT_TRUE(second) << "nothing happens on the ignore-raycast layer";
    EXPECT_LT(engine::math::magnitude(ignored.velocity()), 0.5f);
}

TEST_F(FireTest, AFireBallFliesOnlyFromAFireAttackAndAlongTheDragon) {
    auto tpl = std::make_shared<engine::Template>();
    tpl->path = "test/FireBall";
    tpl->file = "test";
    // The name given here is the one balls() searches for by prefix.
    tpl->root() = nlohmann::json::parse(R"({"name": "Ball", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.2},
        {"type": "Rigidbody", "useGravity": false}, {"type": "Fireball"}]})");
    fire->FireBall = tpl;
    auto balls = [&] {
        std::vector<engine::GameObject*> out;
        for (const auto& go : engine().objects())
            if (go->name().starts_with("Ball") && !go->destroyPending()) out.push_back(go.get());
        return out;
    };
    fire->FireAttack(DragoFire::kLaunchFireBall);
    EXPECT_TRUE(balls().empty()) << "not outside a fire attack";

    // Puts layer 1 into its Fire state, and the frame lets the animator take it up before the
    // launch asks for it.
    anim->play("Fire", 1);
    frames(1);
    fire->FireAttack(DragoFire::kLaunchFireBall);
    ASSERT_EQ(balls().size(), 1u);
    engine::GameObject* ball = balls()[0];
    // Read before another frame runs, so this is the launching point and not a place along the
    // flight.
    EXPECT_LT(engine::math::distance(ball->transform().position(), fire->FirePoint->position()), 1e-3f);
    frames(3);
    const Vector3 v = ball->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.z, 5.0f) << "pushed the way the dragon faces";
    EXPECT_LT(std::abs(v.x), 0.5f);

    // Without any camera the ball still goes where the dragon looks.
    engine().destroyImmediate(engine().find("Main Camera"));
    // Removes the first ball so that balls()[0] below is the new one. The launch needs no second
    // play() because the fire state began only a few frames ago.
    engine().destroyImmediate(ball);
    fire->FireAttack(DragoFire::kLaunchFireBall);
    ASSERT_EQ(balls().size(), 1u);
    frames(3);
    EXPECT_GT(balls()[0]->getComponent<engine::Rigidbody>()->velocity().z, 5.0f);
}

TEST_F(FireTest, AFireWithoutBreathOrMouthIsSkippedNotFollowed) {
    // The breath was made from the template when the dragon was spawned, so it still exists here;
    // what is missing is the template, and without it the switch must leave the emission at zero.
    fire->FireBreath = nullptr;
    fire->FireAttack(DragoFire::kBreathOn);
    fire->FireAttack(DragoFire::kBreathOff);
    fire->FireAttack(7);
    EXPECT_EQ(fire->breath()->emissionRate(), 0) << "no template, no switching";

    engine::LogCapture log;
    auto& mouthless = engine().createObject("Mouthless");
    auto& f = mouthless.addComponent<DragoFire>();
    EXPECT_FALSE(f.breath());
    f.FireAttack(DragoFire::kBreathOn);
    mouthless.setActive(false);
    auto& broken = engine().createObject("Broken");
    // Inactive while the component is added, so that its wake-up waits until FireBreath is set.
    // Activating it then meets a template without a FirePoint, which is the case that warns; the
    // object above has neither.
    broken.setActive(false);
    auto& g = broken.addComponent<DragoFire>();
    g.FireBreath = engine().assets().load<engine::Template>("dragon/PlayerBreath");
    broken.setActive(true);
    EXPECT_FALSE(g.breath());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no FirePoint"))
        << "a breath with nowhere to go is named";
    g.FireAttack(DragoFire::kBreathOn);
}

}  // namespace
}  // namespace dragon
