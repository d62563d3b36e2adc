/*
 * Checks who can collect a coin, that it counts once, and that its model can serve another tile
 * afterwards. Each test builds a floor, lays a coin tile whose model comes from the small template
 * written in SetUp, runs a frame so that the model is there, and records the pickup events sent
 * through BrixManager. Contacts are made by calling the trigger handler directly or by walking a
 * hero onto the tile.
 */
#include <vector>

#include "../core/TilesFixture.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/objects/Coin.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing_support::kStand;
using testing_support::TilesTest;

class CoinTest : public TilesTest {
protected:
    void SetUp() override {
        TilesTest::SetUp();
        writeTemplate("tiles/CoinModel", R"({"name": "CoinModel", "children": [{"name": "Coin", "layer": 12,
            "transform": {"position": [0, 0.5, 0]},
            "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Coin"}]}]})");
    }
    LevelTiles& coinTile(int x, int z) {
        auto& go = engine().createObject("CoinTile", pattern);
        go.transform().setLocalPosition(cellPosition(x, z));
        // Inactive while the component is added, so that the tile has its template before it
        // starts.
        go.setActive(false);
        auto& t = go.addComponent<LevelTiles>();
        t.levelTileTemplate = engine().assets().load<engine::Template>("tiles/CoinModel");
        go.setActive(true);
        return t;
    }
    // Valid only while the tile holds a model: run a frame after coinTile first, and don't call it
    // once the coin is taken, since myModel is empty then.
    Coin& coinOf(LevelTiles& t) { return *t.myModel->getComponentInChildren<Coin>(true); }
};

TEST_F(CoinTest, OnlyThePlayerCollectsACoinAndOnlyOnce) {
    startFloor();
    LevelTiles& t = coinTile(0, 0);
    frames(1);
    std::vector<Vector3> reports;
    BrixManager::instance()->coinPickupEvents.addListener([&](Vector3 at) { reports.push_back(at); });
    Coin& coin = coinOf(t);
    // Kept apart from the tile, which lets go of its model when the coin is collected.
    engine::Handle<GameObject> model = t.myModel;

    for (const char* tag : {"Untagged", "Monster", "DungeonWeapon"}) {
        auto& other = engine().createObject(tag);
        other.setTag(tag);
        coin.OnTriggerEnter(other.addComponent<engine::BoxCollider>());
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(model->activeSelf());

    auto& player = engine().createObject("Player");
    player.setTag("Player");
    auto& touch = player.addComponent<engine::BoxCollider>();
    engine::LogCapture log;
    coin.OnTriggerEnter(touch);
    coin.OnTriggerEnter(touch);  // a second contact in the same step
    ASSERT_EQ(reports.size(), 1u);
    // The coin's own position is reported, not the tile's: the child sits 0.5 above the model's
    // root at cell (0, 0).
    EXPECT_EQ(reports[0], Vector3(0, 0.5f, 0));
    EXPECT_EQ(log.count(engine::LogLevel::Info), 1);
    EXPECT_FALSE(t.myModel);
    EXPECT_FALSE(model->activeInHierarchy());
}

TEST_F(CoinTest, AHeroWalkingOntoTheCoinCollectsItAndTheModelIsReusedFresh) {
    startFloor();
    tile(0, 0);
    tile(1, 0);
    LevelTiles& t = coinTile(1, 0);
    auto& hero = character<BrixPlayerController>(0, 0);
    frames(1);
    int collected = 0;
    BrixManager::instance()->coinPickupEvents.addListener([&](Vector3) { ++collected; });
    engine::Handle<GameObject> model = t.myModel;

    hero.horizontal = 1;
    hero.AttemptMove();
    framesUntilIdle(hero);
    frames(2);
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(t.myModel);
    EXPECT_NEAR(hero.transform().position().y, kStand, 1e-4);

    // The same model on another tile is a coin again.
    LevelTiles& next = coinTile(3, 3);
    frames(1);
    // Being the same object, it has already been collected once; the second pickup below counts
    // only if that state was cleared on reuse.
    EXPECT_EQ(next.myModel, model);
    auto& player = engine().createObject("Toucher");
    player.setTag("Player");
    coinOf(next).OnTriggerEnter(player.addComponent<engine::BoxCollider>());
    EXPECT_EQ(collected, 2);
}

}  // namespace
}  // namespace Brix
