/*
 * Checks the two long-lived objects of a tile scene: the hub that passes on game reports, and the
 * pool that recycles models. For the hub, a scene text ties its event lists to a listener, which
 * writes down what it hears; the same five reports are then sent with and without that wiring. For
 * the pool, templates are written first, then spawned and released to see which instance comes
 * back. Both objects survive scene loads, so both are also tested across a reload.
 */
#include <vector>

#include "TilesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/BrixObjectPool.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing_support::TilesTest;

/// Stands in for a mode's handlers: remembers what the hub passed on.
class Listener : public engine::Behaviour {
public:
    // Kept in order of arrival, so a test can check the sequence and spot an event delivered
    // twice.
    std::vector<std::string> heard;
    void NextLevel() { heard.push_back("next"); }
    // The pot handler keeps y and the coin handler x, so a position passed on with its coordinates
    // mixed up would show. The cast drops the decimals: 4.0 becomes "pot 4".
    void SmashedPot(Vector3 p) { heard.push_back("pot " + std::to_string(static_cast<int>(p.y))); }
    void PickedUpCoin(Vector3 p) { heard.push_back("coin " + std::to_string(static_cast<int>(p.x))); }
    void PlayerLifeLost(int n) { heard.push_back("lives " + std::to_string(n)); }
    void PlayerDead() { heard.push_back("dead"); }
};

// The scene text finds the component by this type name and its methods by these operation names,
// so the strings must match those in writeWiredScene.
ENGINE_REGISTER_AT_START(Listener, "TestHubListener") {
    t.op("NextLevel", &Listener::NextLevel);
    t.op("SmashedPot", &Listener::SmashedPot);
    t.op("PickedUpCoin", &Listener::PickedUpCoin);
    t.op("PlayerLifeLost", &Listener::PlayerLifeLost);
    t.op("PlayerDead", &Listener::PlayerDead);
}

class HubTest : public TilesTest {
protected:
    /// A scene whose hub is wired to a listener object, as a mode's scene is.
    void writeWiredScene(const char* name) {
        // Events marked with pass hand the report's own argument to the handler. NextLevel and
        // PlayerDead take none, so their entries go without it.
        writeScene(name, R"({"orientation": "portrait", "objects": [
            {"name": "Mode", "components": [{"type": "TestHubListener"}]},
            {"name": "Hub", "components": [{"type": "BrixManager",
                "nextLevelEvents": [{"target": "Mode", "op": "NextLevel"}],
                "potSmashEvents": [{"target": "Mode", "op": "SmashedPot", "pass": true}],
                "coinPickupEvents": [{"target": "Mode", "op": "PickedUpCoin", "pass": true}],
                "lifeLostEvents": [{"target": "Mode", "op": "PlayerLifeLost", "pass": true}],
                "playerDeadEvents": [{"target": "Mode", "op": "PlayerDead"}]}]}]})");
    }
    // Each argument has a value of its own, 4, 3 and 2, so that one reaching the wrong handler is
    // noticed.
    static void reportEverything(BrixManager& hub) {
        hub.EndLevel();
        hub.SmashPot({0, 4, 0});
        hub.PickupCoin({3, 0, 0});
        hub.PlayerLifeLost(2);
        hub.PlayerDead();
    }
    // Looks the object up afresh on each call, so after a reload it gives the new scene's
    // listener. A wired scene must be running.
    static Listener& mode() { return *GameObject::find("Mode")->getComponent<Listener>(); }
};

TEST_F(HubTest, EveryReportWritesItsLineAndReachesTheWiredHandlers) {
    writeWiredScene("Floors");
    ASSERT_TRUE(start("Floors"));
    engine::LogCapture log;
    reportEverything(*BrixManager::instance());

    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Go to next level", "Pot smashed", "Coin picked up",
                                               "Player loses a life and now has 2 lives", "Player Dead"}));
    EXPECT_EQ(mode().heard, (std::vector<std::string>{"next", "pot 4", "coin 3", "lives 2", "dead"}));
}

TEST_F(HubTest, WithoutListenersEveryReportStillWritesItsLine) {
    startFloor();
    engine::LogCapture log;
    reportEverything(*BrixManager::instance());
    // One line for each of the five reports: logging does not depend on anyone listening.
    EXPECT_EQ(log.count(engine::LogLevel::Info), 5);
}

// The hub outlives the load but its listener does not. The surviving hub must therefore be wired
// to the new listener, or its events would go nowhere after a restart.
TEST_F(HubTest, ASceneThatReloadsItselfKeepsReceivingItsEvents) {
    writeWiredScene("Floors");
    ASSERT_TRUE(start("Floors"));
    BrixManager* survivor = BrixManager::instance();
    engine().loadScene("Floors");  // a restart
    frames(1);
    frames(1);

    ASSERT_EQ(BrixManager::instance(), survivor);
    // The reloaded scene brings a hub of its own, which has to give way to the survivor.
    EXPECT_EQ(engine().findObjectsOfType<BrixManager>().size(), 1u);
    Listener& fresh = mode();
    survivor->PlayerLifeLost(1);
    survivor->EndLevel();
    // Comparing the whole list also shows that each event arrives once and not twice after the
    // rewiring.
    EXPECT_EQ(fresh.heard, (std::vector<std::string>{"lives 1", "next"}));
}

class PoolTest : public TilesTest {
protected:
    // The base setup runs first, before any template is written. Two templates in different
    // folders share the name Crate but differ in content, which lets a test see whether the pool
    // goes by name or by path.
    void SetUp() override {
        TilesTest::SetUp();
        writeTemplate("tiles/A/Crate", R"({"name": "Crate", "children": [{"name": "Top",
            "components": [{"type": "GroundCollider"}]}]})");
        writeTemplate("tiles/B/Crate", R"({"name": "Crate", "tag": "Other"})");
        writeTemplate("tiles/Barrel", R"({"name": "Barrel"})");
    }
    engine::TemplateRef tpl(const char* path) { return engine().assets().load<engine::Template>(path); }
    BrixObjectPool& pool() { return *BrixObjectPool::instance(); }
};

TEST_F(PoolTest, SpawnsReuseTheLastFreeInstanceAndNameCopiesAfterTheirTemplate) {
    startFloor();
    const auto crate = tpl("tiles/A/Crate");
    GameObject* first = pool().SpawnObject(crate);
    GameObject* second = pool().SpawnObject(crate);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), "Crate");
    EXPECT_EQ(second->name(), "Crate");

    pool().ReleaseObject(first);
    EXPECT_FALSE(first->activeSelf());
    // A released model is parked under the pool's own object, which is how it lives through a
    // scene load.
    EXPECT_EQ(first->transform().parent(), &pool().transform());
    EXPECT_EQ(pool().SpawnObject(crate), first);
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_FALSE(first->activeSelf());  // the caller shows it

    pool().ReleaseObject(first);
    pool().ReleaseObject(second);
    // The list holds first, then second, and both are free; getting second shows that the search
    // runs from the end.
    EXPECT_EQ(pool().SpawnObject(crate), second);  // the later of two free entries
    EXPECT_EQ(pool().myPool.at("Crate").size(), 2u);
}

TEST_F(PoolTest, TemplatesOfOneNameShareAListAndOtherNamesDoNot) {
    startFloor();
    GameObject* a = pool().SpawnObject(tpl("tiles/A/Crate"));
    pool().ReleaseObject(a);
    // The second template differs from the first, yet the instance made from the first comes back,
    // because the lists are keyed by template name.
    EXPECT_EQ(pool().SpawnObject(tpl("tiles/B/Crate")), a);
    GameObject* barrel = pool().SpawnObject(tpl("tiles/Barrel"));
    EXPECT_NE(barrel, a);
    EXPECT_EQ(pool().myPool.size(), 2u);
}

// This instance is never released. Hiding its parent is enough to make it free, so the pool judges
// by activity in the hierarchy and not by the object's own flag.
TEST_F(PoolTest, AnInstanceInactiveOnlyThroughItsParentIsFree) {
    startFloor();
    const auto crate = tpl("tiles/A/Crate");
    GameObject* used = pool().SpawnObject(crate);
    auto& hidden = engine().createObject("HiddenPattern");
    used->transform().setParent(&hidden.transform());
    hidden.setActive(false);
    EXPECT_TRUE(used->activeSelf());
    EXPECT_EQ(pool().SpawnObject(crate), used);
}

TEST_F(PoolTest, ASpawnedModelComesBackFreeAndDestroyedEntriesLeaveTheList) {
    startFloor();
    const auto crate = tpl("tiles/A/Crate");
    GameObject* model = pool().SpawnObject(crate);
    // The flag stands for state left over from play; it must be cleared by the time the model is
    // handed out again. Passing true includes inactive children, needed because a reused model is
    // still hidden.
    model->getComponentInChildren<GroundCollider>(true)->occupied = true;
    pool().ReleaseObject(model);
    EXPECT_FALSE(pool().SpawnObject(crate)->getComponentInChildren<GroundCollider>(true)->occupied);

    // Models placed in a scene go with it; the pool's list does not keep their husks.
    for (int restart = 0; restart < 3; ++restart) {
        // A reused model comes back inactive and would still count as free, so without activation
        // the second spawn could return the same one.
        pool().SpawnObject(crate)->setActive(true);
        pool().SpawnObject(crate)->setActive(true);
        engine().loadScene("Floor");
        frames(1);
        pool().SpawnObject(crate);
        // If destroyed entries stayed in the list, the first round would already leave three: two
        // dead and one new.
        EXPECT_LE(pool().myPool.at("Crate").size(), 2u);
    }
}

TEST_F(PoolTest, ASecondPoolDestroysItselfAndTheFirstSurvivesSceneLoads) {
    startFloor();
    BrixObjectPool* first = &pool();
    GameObject* parked = pool().SpawnObject(tpl("tiles/Barrel"));
    pool().ReleaseObject(parked);
    engine::Handle<GameObject> kept(parked);
    engine().loadScene("Floor");  // the scene brings its own pool again
    frames(1);
    EXPECT_EQ(BrixObjectPool::instance(), first);
    EXPECT_EQ(engine().findObjectsOfType<BrixObjectPool>(true).size(), 1u);
    // The parked model is a child of the surviving pool, so the load must spare it as well.
    EXPECT_TRUE(kept);
    EXPECT_EQ(pool().SpawnObject(tpl("tiles/Barrel")), parked);
}

}  // namespace
}  // namespace Brix
