/*
 * Runs spawners, turrets, bullets and slimes in the small grid world and compares their state at
 * chosen times. The base fixture writes a bullet and an enemy template and creates the pool that
 * bullets are taken from; ShooterTest and SlimeTest add builders on top of it. Time moves only
 * through frames() and seconds(), so an expected moment is the sum of the steps before it. Since
 * restart() replaces the engine, a new pool has to be created after it.
 */
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/objects/Shooter.h"
#include "game/tiles/objects/Slime.h"
#include "game/tiles/objects/TileWorld.h"

namespace tiletest {
namespace {

using Brix::BrixAIController;
using Brix::Bullet;

class SpawnersAndShootersTest : public TileWorld {
protected:
    void SetUp() override {
        // The masks below are layer bits of the grid world: 256 is 1 << 8 for kGround, 2048 is 1
        // << 11 for kBarrier; layer 9 is kCharacters.
        writeTemplate("test/Bullet", R"({"name": "Bullet", "tag": "DungeonWeapon", "components": [
            {"type": "Bullet"}, {"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]})");
        // An enemy that never finds a way off the lift by itself.
        writeTemplate("test/Enemy", R"({"name": "Enemy", "layer": 9, "components": [
            {"type": "BoxCollider", "size": [0.8, 0.8, 0.8]},
            {"type": "BrixAIController", "movementDelay": 1000, "groundLayerMask": 256,
             "barrierLayerMask": 2048, "groundOffset": [0, -0.5, 0]}]})");
        TileWorld::SetUp();
        engine().createObject("Pool").addComponent<Brix::BrixObjectPool>();
    }
    engine::TemplateRef tpl(const char* path) { return engine().assets().load<engine::Template>(path); }
    // Finds active bullets only; those waiting in the pool are not counted.
    std::vector<Bullet*> bullets() { return engine().findObjectsOfType<Bullet>(); }

    /// A spawner tile: its model's top holds the lights and the lift, whose ground's top is the top's.
    Brix::EnemySpawnPoint& spawner(int count = 2) {
        GameObject& tile = engine().createObject("Spawner", &pattern());
        // Inactive while it is built, so the spawner wakes with its children, enemy types and
        // lights in place. It has to find the top, the lights and the lift among these children,
        // as none of them is assigned here.
        tile.setActive(false);
        GameObject& model = engine().createObject("Model", &tile);
        GameObject& top = engine().createObject("ES_Top", &model);
        engine().createObject("ES_Lights", &top).addComponent<engine::MeshRenderer>();
        GameObject& lift = engine().createObject("ES_Lift", &top);
        lift.setLayer(kGround);
        auto& box = lift.addComponent<engine::BoxCollider>();
        box.setSize(Vector3(u, 0.5f, u));
        // Half a unit thick and centred at -0.25, the box spans y -0.5 to 0, so its top is at the
        // lift's own height.
        box.setCenter(Vector3(0, -0.25f, 0));
        lift.addComponent<Brix::GroundCollider>();
        auto& s = tile.addComponent<Brix::EnemySpawnPoint>();
        s.spawnEnemyTypes = {tpl("test/Enemy")};
        s.numberOfEnemiesToSpawn = count;
        s.spawnLight = std::make_shared<engine::Material>();
        s.clearLight = std::make_shared<engine::Material>();
        tile.setActive(true);
        return s;
    }
    const engine::Material* lights(const Brix::EnemySpawnPoint& s) {
        return s.spawnPointLights->getComponent<engine::MeshRenderer>()->sharedMaterial().get();
    }
    // Local height of the top: -4 when sunk, 0 when raised.
    float topY(const Brix::EnemySpawnPoint& s) { return s.spawnPointTop->transform().localPosition().y; }
    // Null both for an index past the end and for an entry whose enemy is gone, so callers can
    // assert on the result.
    BrixAIController* enemyAt(const Brix::EnemySpawnPoint& s, size_t i) {
        return i < s.activeSpawnedEnemies.size() && s.activeSpawnedEnemies[i]
                   ? s.activeSpawnedEnemies[i]->getComponent<BrixAIController>()
                   : nullptr;
    }
    /// As if the enemy had walked away from the lift.
    void stepOff(Brix::EnemySpawnPoint& s, BrixAIController& e) {
        e.transform().setParent(nullptr);
        e.transform().setPosition(Vector3(50, 0, 50));
        // With a movementDelay of 1000 the enemy will not leave by itself, so both ends of the
        // link are undone by hand: the enemy forgets its ground and the lift is marked free.
        e.parentGroundCollider.reset();
        s.spawnLiftGroundCollider->occupied = false;
    }
};

// The steps add up to 0.91 s without the spawn light, 1.11 s with it, and 2.06 s with the first
// enemy made. The rise takes about one second more: 2.56 s is on the way, 3.16 s is up.
TEST_F(SpawnersAndShootersTest, ASpawnerRaisesOneEnemyAtATimeAndRefillsAfterADeath) {
    player(8, 8);
    Brix::EnemySpawnPoint& s = spawner(2);
    const float dt = 0.01f;
    frames(1, dt);
    EXPECT_FLOAT_EQ(topY(s), -4);

    seconds(0.9f, dt);
    EXPECT_NE(lights(s), s.spawnLight.get());
    seconds(0.2f, dt);  // the last second of the countdown
    EXPECT_EQ(lights(s), s.spawnLight.get());
    seconds(0.95f, dt);  // just past 2 s: the enemy is made on the sunk lift
    ASSERT_EQ(s.activeSpawnedEnemies.size(), 1u);
    BrixAIController* first = enemyAt(s, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mySpawnPoint.get(), &s);
    seconds(0.5f, dt);
    EXPECT_FALSE(first->activate);  // not before the lift is up
    EXPECT_GT(topY(s), -4);
    seconds(0.6f, dt);
    EXPECT_TRUE(first->activate);
    EXPECT_FLOAT_EQ(topY(s), 0);
    EXPECT_TRUE(first->transform().isChildOf(s.spawnLift->transform()));

    // The lift stays up while anybody stands on it.
    seconds(3, dt);
    EXPECT_FLOAT_EQ(topY(s), 0);
    EXPECT_EQ(s.activeSpawnedEnemies.size(), 1u);
    stepOff(s, *first);
    s.spawnLiftGroundCollider->occupied = true;  // somebody else
    seconds(1, dt);
    EXPECT_FLOAT_EQ(topY(s), 0);
    s.spawnLiftGroundCollider->occupied = false;
    seconds(0.35f, dt);
    EXPECT_FLOAT_EQ(topY(s), -4);
    EXPECT_EQ(lights(s), s.clearLight.get());

    seconds(2.1f, dt);  // the second one
    ASSERT_EQ(s.activeSpawnedEnemies.size(), 2u);
    seconds(1.1f, dt);
    stepOff(s, *enemyAt(s, 1));
    // Five seconds exceed a countdown and a rise together, so a third enemy would have shown up by
    // now.
    seconds(5, dt);  // two alive: no countdown
    EXPECT_EQ(s.activeSpawnedEnemies.size(), 2u);

    engine().destroy(&first->gameObject());
    // The death frees a place and starts a new 2 s countdown: still one enemy at 1.9 s, two again
    // at 2.1 s.
    seconds(1.9f, dt);
    EXPECT_EQ(s.activeSpawnedEnemies.size(), 1u);
    seconds(0.2f, dt);
    EXPECT_EQ(s.activeSpawnedEnemies.size(), 2u);
}

TEST_F(SpawnersAndShootersTest, AnEnemyKilledOnTheRisingLiftIsNeitherActivatedNorKept) {
    player(8, 8);
    Brix::EnemySpawnPoint& s = spawner(1);
    const float dt = 0.01f;
    // Made at about 2 s and due at the top at about 3 s, the enemy is half way up here.
    seconds(2.5f, dt);
    BrixAIController* e = enemyAt(s, 0);
    ASSERT_NE(e, nullptr);
    e->CharacterDead();
    seconds(0.6f, dt);  // the rise ends with no enemy to let loose
    EXPECT_TRUE(s.activeSpawnedEnemies.empty());
    seconds(0.35f, dt);
    EXPECT_FLOAT_EQ(topY(s), -4);
    EXPECT_FALSE(s.spawning);
    seconds(2.1f, dt);
    EXPECT_EQ(s.activeSpawnedEnemies.size(), 1u);
}

TEST_F(SpawnersAndShootersTest, ASpawnerWithNothingToSpawnOrNoPlayerMakesNothing) {
    Brix::EnemySpawnPoint& noPlayer = spawner();
    seconds(5);
    EXPECT_TRUE(noPlayer.activeSpawnedEnemies.empty());
    player(8, 8);
    Brix::EnemySpawnPoint& empty = spawner();
    // Emptied before any frame runs, so no countdown can have used the template.
    empty.spawnEnemyTypes.clear();
    seconds(5);
    EXPECT_TRUE(empty.activeSpawnedEnemies.empty());
    EXPECT_FLOAT_EQ(topY(empty), -4);
}

class ShooterTest : public SpawnersAndShootersTest {
protected:
    // Builds a turret under `parent`, or under the shared pattern when none is given. Its cycle
    // has one entry, so it faces FRONT from one rest to the next.
    Brix::Shooter& shooter(bool halfPhase, GameObject* parent = nullptr) {
        GameObject& tile = engine().createObject("Shooter", parent ? parent : &pattern());
        tile.setActive(false);
        auto& stand = tile.addComponent<Brix::WeaponStand>();
        stand.standCycle = {Brix::WeaponStand::Direction::FRONT};
        // Set by hand, as nothing here adds a renderer to bring the tile into view, and a stand
        // out of view does not advance its rest.
        stand.IsInView = true;
        GameObject& model = engine().createObject("Model", &tile);
        GameObject& standPart = engine().createObject("Shooter_Stand", &model);
        GameObject& barrel = engine().createObject("Shooter_Barrel", &standPart);
        // Undoes the stand's upright turn, so that the barrel's own yaw is the stand's.
        barrel.transform().setLocalEulerAngles(Vector3(90, 0, 0));
        auto& s = tile.addComponent<Brix::Shooter>();
        s.bullet = tpl("test/Bullet");
        s.halfPhase = halfPhase;
        tile.setActive(true);
        return s;
    }
};

// The normal turret fires at about 1 s and 3 s, so its first bullet is out at 1.1 and 1.9 s and
// gone at 2.15 s. The half-phase turret is one second apart, with bullets out at 2.15 and 4.15 s.
TEST_F(ShooterTest, FiresHalfWayThroughEachRestAndAHalfPhaseShooterSkipsItsFirst) {
    struct Sample {
        float at;
        size_t normal, half;
    };
    // Rests of 2 s; bullets live 1 s (2 cells of 2 units at 4 units per second).
    const Sample samples[] = {{0.95f, 0, 0}, {1.1f, 1, 0},  {1.9f, 1, 0},
                              {2.15f, 0, 1}, {3.15f, 1, 0}, {4.15f, 0, 1}};
    Brix::Shooter& normal = shooter(false);
    GameObject& other = engine().createObject("OtherPattern");
    other.transform().setPosition(Vector3(100, 0, 0));
    Brix::Shooter& half = shooter(true, &other);
    auto count = [&](const Brix::Shooter& s) {
        size_t n = 0;
        // A bullet in flight hangs under its turret, which tells the two turrets' shots apart;
        // each match adds one.
        for (Bullet* b : bullets()) n += b->transform().isChildOf(s.transform());
        return n;
    };
    float now = 0;
    for (const auto& s : samples) {
        seconds(s.at - now, 0.01f);
        now = s.at;
        EXPECT_EQ(count(normal), s.normal) << "at " << s.at;
        EXPECT_EQ(count(half), s.half) << "at " << s.at;
    }
}

// Rests of 2 s and bullets living 1 s: two shots of a turret can be in flight at once (one leaving
// as the next is fired), and the pool holds that many for each turret from the moment it is laid.
TEST_F(ShooterTest, APooledBulletWaitsForEachShotInFlightAndGoesBackWithItsTurret) {
    Brix::BrixObjectPool& pool = *Brix::BrixObjectPool::instance();
    const engine::TemplateRef bullet = tpl("test/Bullet");
    auto made = [&] { return pool.myPool["Bullet"].size(); };
    Brix::Shooter& first = shooter(false);
    GameObject& other = engine().createObject("OtherPattern");
    other.transform().setPosition(Vector3(100, 0, 0));
    shooter(true, &other);
    frames(1);
    EXPECT_EQ(pool.ReservedObjects(bullet), 4);
    EXPECT_EQ(made(), 4u);
    EXPECT_TRUE(bullets().empty()) << "the held bullets wait inactive";
    first.Initialize();  // laid again: nothing more is held for it
    EXPECT_EQ(pool.ReservedObjects(bullet), 4);
    // The two turrets fire at least eight shots in this time, so bullets that did not come back
    // for reuse would push the pool past four.
    seconds(9, 0.01f);
    EXPECT_EQ(made(), 4u) << "shots made bullets beyond those held";
    engine().destroy(&first.gameObject());
    frames(1);
    EXPECT_EQ(pool.ReservedObjects(bullet), 2);
}

TEST_F(ShooterTest, BulletsOfATurnedPatternFlyWhereTheBarrelPoints) {
    GameObject& turned = engine().createObject("Turned");
    turned.transform().setEulerAngles(Vector3(0, 180, 0));
    Brix::Shooter& s = shooter(false, &turned);
    seconds(1.05f, 0.01f);
    ASSERT_EQ(bullets().size(), 1u);
    Bullet* b = bullets()[0];
    EXPECT_TRUE(b->transform().isChildOf(s.transform()));
    const Vector3 p0 = b->transform().position();
    // Ten frames of 0.01 s at 4 units per second make 0.4 units. Comparing two positions leaves
    // the barrel's place out of the result.
    frames(10, 0.01f);
    const Vector3 moved = b->transform().position() - p0;
    // Yaw 180 of the pattern + 90: towards world -x.
    EXPECT_NEAR(moved.x, -0.4f, 1e-3f);
    EXPECT_NEAR(moved.z, 0, 1e-3f);
}

TEST_F(SpawnersAndShootersTest, ABulletFliesItsRangeByDistanceWhateverTheFrameTime) {
    for (float dt : {0.01f, 0.05f, 0.1f}) {
        SCOPED_TRACE(dt);
        GameObject* shot = Brix::BrixObjectPool::instance()->SpawnObject(tpl("test/Bullet"));
        shot->transform().setPosition(Vector3(0, 10, 0));
        shot->setActive(true);
        const Vector3 from = shot->transform().position();
        float flown = 0;
        // The distance is read before each frame, so it ends as the value at the start of the
        // frame that put the bullet away. It must reach 4 and may pass it by one frame's flight,
        // up to 4.4 with 0.1 s frames. The count of 1000 only bounds the loop.
        for (int i = 0; i < 1000 && shot->activeInHierarchy(); ++i) {
            flown = engine::math::distance(shot->transform().position(), from);
            frames(1, dt);
        }
        EXPECT_FALSE(shot->activeInHierarchy());
        EXPECT_GE(flown, 4 - 1e-3f);
        EXPECT_LE(flown, 4 + 4 * dt + 1e-3f);
    }
}

// Coins, floors and traps are kept out of a bullet's way by the collision matrix (BoltCollisions);
// the turret it leaves is a barrier that lets it through by its tag.
TEST_F(SpawnersAndShootersTest, ABulletStopsAtABarrierAndPassesShooters) {
    GameObject& pass = box(pattern(), "Pass", Vector3(1), Vector3(0), kBarrier);
    pass.setTag("Shooter");
    pass.transform().setPosition(Vector3(0, 1, 3));
    GameObject& barrier = wall(0, 5);  // spans z 9..11
    (void)barrier;
    GameObject* shot = Brix::BrixObjectPool::instance()->SpawnObject(tpl("test/Bullet"));
    shot->transform().setPosition(Vector3(0, 1, 0));
    shot->setActive(true);
    // 20 tiles are 40 units; with a range of 2 tiles the bullet would end at 4, well before the
    // wall.
    shot->getComponent<Bullet>()->maxDistanceInTiles = 20;
    float last = 0;
    for (int i = 0; i < 400 && shot->activeInHierarchy(); ++i) {
        last = shot->transform().position().z;
        frames(1, 0.01f);
    }
    EXPECT_FALSE(shot->activeInHierarchy());
    // Past 8 means that the tagged box at z 2.5 to 3.5 let it through. With radius 0.2 it touches
    // the wall's face at 9 when its centre is at 8.8; the upper limit leaves room for some frames
    // of 0.04 units.
    EXPECT_GT(last, 8);
    EXPECT_LT(last, 9.2f);
}

class SlimeTest : public SpawnersAndShootersTest {
protected:
    Brix::Slime& slime() {
        floorGrid(-2, 2, -2, 3);
        GameObject& go = engine().createObject("Slime");
        go.setActive(false);
        go.transform().setPosition(cell(0, 0, yOff));
        auto& ai = character<BrixAIController>(go);
        (void)ai;
        GameObject& barrel = engine().createObject("Barrel", &go);
        // The body reaches 0.4 from its centre and the bullet's radius is 0.2, so at 0.6 the
        // bullet starts at the edge of the slime's own collider.
        barrel.transform().setLocalPosition(Vector3(0, 0, 0.6f));
        auto& s = go.addComponent<Brix::Slime>();
        s.barrel = &barrel;
        s.bullet = tpl("test/Bullet");
        go.setActive(true);
        return s;
    }
};

// The first shot is due at about 1 s: nothing may fly at 0.9 s, and at 1.1 s a bullet is out only
// if the player is in line and at most two cells ahead.
TEST_F(SlimeTest, ShootsOnlyAtAPlayerStraightAheadWithinRangeAndNotThroughBarriers) {
    struct Case {
        const char* name;
        int px, pz;
        bool fires;
    };
    const Case cases[] = {{"two cells ahead", 0, 2, true},
                          {"one cell ahead", 0, 1, true},
                          {"three cells ahead: out of range", 0, 3, false},
                          {"diagonally ahead", 1, 1, false},
                          {"behind", 0, -1, false},
                          {"beside", 1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the pattern, floor and player of the case before, so an old player cannot draw a
        // shot.
        restart();
        engine().createObject("Pool").addComponent<Brix::BrixObjectPool>();
        player(c.px, c.pz);
        Brix::Slime& s = slime();
        seconds(0.9f);
        EXPECT_TRUE(bullets().empty());
        seconds(0.2f);
        EXPECT_EQ(!bullets().empty(), c.fires);
        (void)s;
    }
}

TEST_F(SlimeTest, ABlockedShotIsTriedAgainEveryFrameUntilTheWayIsClear) {
    player(0, 2);
    GameObject& w = wall(0, 1);
    Brix::Slime& s = slime();
    seconds(3);
    EXPECT_TRUE(bullets().empty());
    // Blocked tries do not set the timer back, so the shot stays due.
    EXPECT_LE(s.timeToFire, 0);
    // Removed at once, so that the very next frame already finds the way clear.
    engine().destroyImmediate(&w);
    frames(1);
    EXPECT_EQ(bullets().size(), 1u);
    EXPECT_FLOAT_EQ(s.timeToFire, s.attackTime);
}

}  // namespace
}  // namespace tiletest
