/*
 * Bumps a pot twice within one delay and checks that it breaks and reports once. The fixture
 * writes templates for the burst and the pot's model, then builds a pot from them. The test steps
 * past the first bump's delay, following the model, the hub's smash event and the burst until the
 * burst is gone.
 */
#include <vector>

#include "../core/TilesFixture.h"
#include "engine/core/Log.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/TimedDestroy.h"
#include "game/tiles/objects/Pot.h"

namespace Brix {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing_support::TilesTest;

class PotTest : public TilesTest {
protected:
    void SetUp() override {
        TilesTest::SetUp();
        writeTemplate("fx/Burst", R"({"name": "Burst", "components": [
            {"type": "ParticleSystem", "startLifetime": 0.6, "looping": false}, {"type": "TimedDestroy"}]})");
        writeTemplate("tiles/PotModel",
                      R"({"name": "PotModel", "children": [{"name": "Body", "tag": "Smashable",
            "layer": 11, "components": [{"type": "BoxCollider"}]}]})");
    }
    Pot& pot(float height) {
        auto& go = engine().createObject("Pot", pattern);
        go.transform().setLocalPosition({4, height, 6});
        // Kept inactive until both templates are set, so the pot does not become active without
        // them.
        go.setActive(false);
        auto& p = go.addComponent<Pot>();
        p.levelTileTemplate = engine().assets().load<engine::Template>("tiles/PotModel");
        p.destructionPE = engine().assets().load<engine::Template>("fx/Burst");
        go.setActive(true);
        return p;
    }
};

TEST_F(PotTest, APotSmashedTwiceBurstsAndPaysOnceAtHeightFour) {
    startFloor();
    Pot& p = pot(3);
    frames(1);
    std::vector<Vector3> reports;
    BrixManager::instance()->potSmashEvents.addListener([&](Vector3 at) { reports.push_back(at); });
    // The pot drops its own handle when it bursts, so this one is taken first to look at the model
    // afterwards.
    engine::Handle<GameObject> model = p.myModel;
    engine::LogCapture log;

    p.Smash(0.175f);
    frames(1);
    p.Smash(0.175f);  // a second bump before the first burst
    frames(1);
    EXPECT_TRUE(model->activeSelf());  // 0.125 s after the first bump
    // The first bump's 0.175 s runs out in this frame. Had the second bump, 0.0625 s later,
    // restarted the wait, the model would stay until 0.2375 s.
    frames(1);
    EXPECT_FALSE(model->activeSelf());  // 0.1875 s
    EXPECT_FALSE(p.myModel);
    frames(4);

    ASSERT_EQ(reports.size(), 1u);
    // The report is 4 above the tile: 3 + 4 = 7.
    EXPECT_EQ(reports[0], Vector3(4, 7, 6));
    EXPECT_EQ(log.count(engine::LogLevel::Info), 1);
    const auto bursts = engine().findObjectsOfType<TimedDestroy>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->transform().position(), Vector3(4, 4, 6));  // whatever the tile's height
    EXPECT_FLOAT_EQ(bursts[0]->delay, 0.6f);
    frames(10);  // 0.6 s after the burst
    EXPECT_TRUE(engine().findObjectsOfType<TimedDestroy>().empty());
}

}  // namespace
}  // namespace Brix
