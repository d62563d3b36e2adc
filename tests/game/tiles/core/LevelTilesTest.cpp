/*
 * Checks how a level tile gets its model, prepares it and gives it back. On start a tile uses its
 * first child if it has one and otherwise takes an instance of its template from the pool; it then
 * shows the model, removes mirroring and links the first ground collider to itself. Releasing
 * returns the model to the pool, where the next tile can pick it up.
 */
#include "TilesFixture.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixObjectPool.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing_support::TilesTest;

class LevelTilesTest : public TilesTest {
protected:
    void SetUp() override {
        TilesTest::SetUp();
        // Stored mirrored, as a designer flips a model to reuse it.
        writeTemplate("tiles/Slab",
                      R"({"name": "Slab", "transform": {"position": [3, 1, 2], "rotation": [0, 45, 0],
            "scale": [-1, 1, -1]}, "children": [{"name": "Ground", "components": [{"type": "GroundCollider"}]},
            {"name": "Rim", "components": [{"type": "GroundCollider"}]}]})");
    }
    LevelTiles& bareTile(const char* name) {
        auto& go = engine().createObject(name, pattern);
        go.setActive(false);  // fields are set before the tile starts, as scene data does
        auto& t = go.addComponent<LevelTiles>();
        t.levelTileTemplate = engine().assets().load<engine::Template>("tiles/Slab");
        go.setActive(true);
        return t;
    }
};

// The stored offset, 45 degree turn and negative scale must all be gone, so the model sits
// squarely on its tile.
TEST_F(LevelTilesTest, ATileWithoutAChildTakesAnUnmirroredModelFromThePoolAndLinksItsFirstGround) {
    startFloor();
    LevelTiles& t = bareTile("Tile");
    frames(1);
    GameObject* model = t.myModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "Slab");
    EXPECT_EQ(model->transform().parent(), &t.transform());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(model->transform().localPosition(), Vector3(0));
    EXPECT_NEAR(model->transform().localEulerAngles().y, 0, 1e-3);
    EXPECT_EQ(model->transform().localScale(), Vector3(1, 1, 1));
    auto grounds = model->getComponentsInChildren<GroundCollider>(true);
    ASSERT_EQ(grounds.size(), 2u);
    EXPECT_EQ(grounds[0]->levelTile.get(), &t.gameObject());
    // Only the first collider gets the link, so code that starts from another one has to find the
    // tile by itself.
    EXPECT_FALSE(grounds[1]->levelTile);

    // Again: nothing new is taken.
    t.Initialize();
    EXPECT_EQ(t.myModel.get(), model);
    EXPECT_EQ(t.transform().childCount(), 1);
}

TEST_F(LevelTilesTest, ATileWithAChildUsesItAndTakesNothingFromThePool) {
    startFloor();
    auto& go = engine().createObject("Tile", pattern);
    go.setActive(false);
    auto& own = engine().createObject("OwnModel", &go);
    // With a size other than 1 the check can tell dropping the sign, -2 to 2, from resetting the
    // scale to 1.
    own.transform().setLocalScale({-2, 1, 1});
    // Hidden beforehand, to show that the tile switches its own child on.
    own.setActive(false);
    auto& t = go.addComponent<LevelTiles>();
    t.levelTileTemplate = engine().assets().load<engine::Template>("tiles/Slab");
    go.setActive(true);
    frames(1);
    EXPECT_EQ(t.myModel.get(), &own);
    EXPECT_TRUE(own.activeSelf());
    EXPECT_EQ(own.transform().localScale(), Vector3(2, 1, 1));
    EXPECT_TRUE(BrixObjectPool::instance()->myPool.empty());
}

TEST_F(LevelTilesTest, AReleasedModelGoesBackToThePoolAndTheNextTileGetsItFree) {
    startFloor();
    LevelTiles& first = bareTile("First");
    frames(1);
    // Saved before the release, which clears the tile's myModel but leaves the object alive in the
    // pool.
    GameObject* model = first.myModel.get();
    model->getComponentInChildren<GroundCollider>(true)->occupied = true;
    first.ReleaseModel();
    EXPECT_FALSE(first.myModel);
    EXPECT_FALSE(model->activeSelf());

    LevelTiles& second = bareTile("Second");
    frames(1);
    EXPECT_EQ(second.myModel.get(), model);
    EXPECT_FALSE(model->getComponentInChildren<GroundCollider>(true)->occupied);
}

// A missing pool is reported once and leaves myModel empty, so users of a tile must expect to find
// no model.
TEST_F(LevelTilesTest, WithoutAPoolATileWarnsAndStaysWithoutAModel) {
    startFloor(true, false);
    engine::LogCapture log;
    LevelTiles& t = bareTile("Tile");
    frames(1);
    EXPECT_FALSE(t.myModel);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace Brix
