// The quick-scene pursuer, the point it chases, the lunging fight controller and the remover.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "game/monsters/Destroyer.h"
#include "game/monsters/FightController.h"
#include "game/monsters/QuickMonster.h"
#include "game/monsters/TrailPoint.h"
#include "support/EngineTest.h"

namespace dragon {
namespace {

using engine::Vector3;

// Each test writes its own small scene as JSON, starts it and looks its objects up by name or by
// path, such as Holder/Monster. Time passes only through frames that the test runs.
class PursuitTest : public testsupport::EngineTest {
protected:
    void load(const char* scene) {
        writeScene("Chase", scene);
        ASSERT_TRUE(start("Chase"));
    }
    engine::GameObject& object(const char* name) {
        engine::GameObject* go = engine::GameObject::find(name);
        EXPECT_TRUE(go) << name;
        return *go;
    }
    // Adding 0.5 rounds to the nearest frame: 1.9 s is 114 frames, even if the product comes out
    // slightly below 114 and would otherwise be cut to 113.
    void seconds(float s) { engine().runFrames(int(s * 60 + 0.5f), 1.0f / 60.0f); }
};

TEST_F(PursuitTest, PursuerAppearsAfterFourSecondsAndThenSitsOnItsTarget) {
    load(R"({"objects": [
      {"name": "Target", "transform": {"position": [0, 1, 0]}},
      {"name": "Pursuer", "active": false, "transform": {"position": [0, 1, -10]}},
      {"name": "Quick", "components": [{"type": "QuickMonster", "monster": "Pursuer", "Target": "Target"}]}
    ]})");
    QuickMonster& quick = *object("Quick").getComponent<QuickMonster>();
    ASSERT_TRUE(quick.monster);
    // Taken through the component's reference, since the object is still inactive at this point.
    engine::GameObject& pursuer = quick.monster->gameObject();
    engine::Transform& target = object("Target").transform();
    seconds(2);
    // The target moves while the pursuer is hidden. At 3.9 s the pursuer must still be at z -10,
    // and at 4.1 s it must be at the target's new place, not where the target began.
    target.setPosition(Vector3(3, 1, 5));
    seconds(1.9f);
    EXPECT_FALSE(pursuer.activeSelf()) << "hidden for the first 4 s";
    EXPECT_NEAR(pursuer.transform().position().z, -10, 1e-4) << "and not following";
    seconds(0.2f);
    EXPECT_TRUE(pursuer.activeSelf());
    EXPECT_LT(engine::math::distance(pursuer.transform().position(), target.position()), 1e-4f)
        << "smoothing 50 at 0.02 s steps moves the whole way";
    target.setPosition(Vector3(6, 1, 9));
    seconds(0.1f);
    EXPECT_LT(engine::math::distance(pursuer.transform().position(), target.position()), 1e-4f);
}

TEST_F(PursuitTest, PursuerWithoutItsTransformsDoesNothing) {
    load(R"({"objects": [
      {"name": "Quick", "components": [{"type": "QuickMonster"}]}
    ]})");
    // Past the 4 s at which a complete setup begins to follow; with both references missing,
    // StartFollow must stay false.
    seconds(5);
    EXPECT_FALSE(object("Quick").getComponent<QuickMonster>()->StartFollow);
}

// The point the pursuer chases lags the dragon: it reaches a dragon that stands still only after
// the delay, and until the dragon has moved for that long it waits where the dragon began.
TEST_F(PursuitTest, TrailPointWalksWhereItsTargetWasADelayAgo) {
    load(R"({"objects": [
      {"name": "Dragon", "transform": {"position": [0, 0, 0]}},
      {"name": "Trail", "components": [{"type": "TrailPoint", "Target": "Dragon", "Delay": 1, "Offset": [0, 1, 0]}]}
    ]})");
    engine::Transform& dragon = object("Dragon").transform();
    engine::Transform& trail = object("Trail").transform();
    // The steps are 0.05 units per 0.02 s frame, so the dragon ends at 4.95 and the trail should
    // be near 2.45, where the dragon was 50 frames earlier. The tolerance of 0.06 allows for one
    // frame's step of difference.
    for (int i = 0; i < 100; ++i) {  // the dragon runs along x at 2.5 units a second for 2 s
        dragon.setPosition(Vector3(0.05f * float(i), 0, 0));
        engine().runFrames(1, 0.02f);
    }
    EXPECT_NEAR(trail.position().x, dragon.position().x - 2.5f, 0.06f) << "one second behind";
    EXPECT_NEAR(trail.position().y, 1, 1e-4);
    // The dragon now stands still. After 49 frames, 0.98 s, the trail is still short of it; two
    // more frames pass the delay of 1 s and close the gap.
    engine().runFrames(49, 0.02f);
    EXPECT_GT(dragon.position().x - trail.position().x, 0.01f) << "not there before the delay";
    engine().runFrames(2, 0.02f);
    EXPECT_NEAR(trail.position().x, dragon.position().x, 1e-4) << "then on a dragon that stopped";
}

TEST_F(PursuitTest, LungerGoesBackOutAfterEachLunge) {
    load(R"({"objects": [
      {"name": "Holder", "children": [{"name": "Monster", "transform": {"position": [2, 0, 0]}}]},
      {"name": "Fight", "components": [{"type": "FightController", "Monster": "Holder/Monster"}]}
    ]})");
    engine::Transform& monster = object("Holder/Monster").transform();
    seconds(3.9f);
    EXPECT_NEAR(monster.localPosition().x, 2, 1e-4) << "the first lunge comes at 4 s";
    // One pass takes 0.5 + 1.2 + 2.3 = 4 s, the period of the lunges, so every pass checks the
    // same phases. In the first pass these are 4.4 s (out), 5.6 s (back) and 7.9 s (still back).
    // The monster returns to x 4, not to the 2 it started from.
    for (int lunge = 0; lunge < 3; ++lunge) {
        seconds(0.5f);
        EXPECT_NEAR(monster.localPosition().x, -1.3f, 1e-4) << "lunge " << lunge << " is out";
        seconds(1.2f);
        EXPECT_NEAR(monster.localPosition().x, 4, 1e-4) << "and back a second later";
        seconds(2.3f);
        EXPECT_NEAR(monster.localPosition().x, 4, 1e-4) << "until the next lunge";
    }
}

// A camera looking down +z from the origin; a cube moved in and out of its view.
TEST_F(PursuitTest, DestroyerRemovesSixSecondsAfterLeavingTheViewOnceSeen) {
    load(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Never", "transform": {"position": [200, 0, 10]},
       "components": [{"type": "MeshRenderer"}, {"type": "Destroyer"}]},
      {"name": "Seen", "transform": {"position": [0, 0, 10]},
       "components": [{"type": "MeshRenderer"}, {"type": "Destroyer"}]}
    ]})");
    seconds(0.1f);
    engine::Transform& seen = object("Seen").transform();
    EXPECT_TRUE(object("Seen").getComponent<Destroyer>()->isObjDestoy);
    // The 6 s count from this moment. Coming back into view after 1 s does not cancel them: the
    // object is still there at 5.8 s and gone at 6.2 s, after which the reference seen must not be
    // used.
    seen.setPosition(Vector3(200, 0, 10));  // leaves the view
    seconds(1);
    seen.setPosition(Vector3(0, 0, 10));  // back in view: it is removed all the same
    seconds(4.8f);
    EXPECT_TRUE(engine::GameObject::find("Seen"));
    seconds(0.4f);
    EXPECT_FALSE(engine::GameObject::find("Seen"));
    seconds(10);
    EXPECT_TRUE(engine::GameObject::find("Never")) << "never seen, never removed";
    EXPECT_FALSE(engine::GameObject::find("Never")->getComponent<Destroyer>()->isObjDestoy);
}

}  // namespace
}  // namespace dragon
