// The follow camera and the monster health bars.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/level/BloodSlideFollow.h"
#include "game/level/CameraFollow.h"
#include "game/level/LevelFixture.h"
#include "game/state/GameData.h"

namespace dragon::testing_support {
namespace {

// Works without the dragon rig: a bare object tagged Player is enough as the target, and the
// engine is made on the first call to makeCamera.
class CameraFollowTest : public DragonTest {
protected:
    // The offset is taken on the first frame, not here. A test has to run one frame before it
    // moves the target, or the moved place would become the start.
    CameraFollow& makeCamera(engine::Vector3 cameraAt, engine::Vector3 targetAt) {
        auto& dragonObject = engine().createObject("Dragon");
        dragonObject.setTag("Player");
        dragonObject.transform().setPosition(targetAt);
        target = &dragonObject.transform();
        auto& cam = engine().createObject("Camera");
        cam.transform().setPosition(cameraAt);
        return cam.addComponent<CameraFollow>();
    }
    engine::Handle<engine::Transform> target;
};

TEST_F(CameraFollowTest, SettlesAtTheStartOffsetFromAMovedTarget) {
    auto& follow = makeCamera({0, 4, -10}, {1, 0, 0});
    frames(1);
    // Camera minus target: (0 - 1, 4 - 0, -10 - 0).
    EXPECT_EQ(follow.offset, engine::Vector3(-1, 4, -10));
    EXPECT_EQ(follow.target.get(), target.get()) << "found by the Player tag";
    target->setPosition({21, 3, 0});
    // The camera eases towards its place, so it gets five seconds to arrive. The target at (21, 3,
    // 0) plus the offset (-1, 4, -10) gives (20, 7, -10).
    engine().runFor(5);
    const engine::Vector3 p = follow.transform().position();
    EXPECT_NEAR(p.x, 20, 1e-3f);
    EXPECT_NEAR(p.y, 7, 1e-3f);
    EXPECT_NEAR(p.z, -10, 1e-3f);
}

TEST_F(CameraFollowTest, StaysWhereItIsWhenFollowingIsOff) {
    auto& follow = makeCamera({0, 4, -10}, {0, 0, 0});
    frames(1);
    // Switched off after the first frame, when target and offset are already known, so this flag
    // alone holds the camera. The comparison is exact because no movement at all is allowed.
    follow.canFollow = false;
    target->setPosition({30, 0, 0});
    engine().runFor(1);
    EXPECT_EQ(follow.transform().position(), engine::Vector3(0, 4, -10));
}

TEST_F(CameraFollowTest, ScriptedMovesFollowTheLevelSevenRule) {
    auto& follow = makeCamera({0, 4, -10}, {0, 0, 0});
    auto& moves = follow.gameObject().addComponent<engine::LegacyAnimation>();
    // Otherwise a clip could start by itself and be taken for one the camera had chosen.
    moves.playAutomatically = false;
    // The clips hold no curves; their names are what the camera picks by. A length of one second
    // keeps a started clip playing while it is checked.
    for (const char* name : {"CameraMove", "CameraMoveReset", "CameraMoveSeven", "CameraSevenReset"}) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = 1;
        moves.clips.push_back(clip);
    }
    follow.moveTOtarget = &moves;
    frames(1);
    struct Case {
        bool reset;
        int level;
        bool ended;
        const char* plays;  // null: nothing
    };
    // Level 7 has clips of its own and plays nothing once ended is true. The ended flag doesn't
    // stop the ordinary move: level 3 with ended set still plays CameraMove.
    for (const Case c : {Case{false, 7, true, nullptr}, Case{false, 7, false, "CameraMoveSeven"},
                         Case{false, 3, true, "CameraMove"}, Case{true, 7, true, nullptr},
                         Case{true, 7, false, "CameraSevenReset"}, Case{true, 1, false, "CameraMoveReset"}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.reset ? " reset" : " move"));
        // Clears what the last case started. Without it, the CameraMove of level 3 would still be
        // playing when the next case expects silence.
        moves.stop();
        if (c.reset)
            follow.CameraMoveReset(c.level, c.ended);
        else
            follow.CameraMove(c.level, c.ended);
        if (c.plays)
            EXPECT_TRUE(moves.isPlaying(c.plays));
        else
            EXPECT_FALSE(moves.isPlaying());
    }
}

// A level's framing: a meadow at height 0 (layer Ground) over a lava sea whose top is at -3.
class CameraFramingTest : public CameraFollowTest {
protected:
    static constexpr int kGroundLayer = 8;
    // Sizes the box through the transform's scale, so the default unit collider grows with it. The
    // meadow, centred at -0.5 and 1 high, has its top at 0 and reaches from x = -5 to 5.
    void makeBox(const char* name, engine::Vector3 at, engine::Vector3 size, int layer,
                 const char* tag = nullptr) {
        auto& go = engine().createObject(name);
        go.transform().setPosition(at);
        go.transform().setLocalScale(size);
        go.setLayer(layer);
        if (tag) go.setTag(tag);
        go.addComponent<engine::BoxCollider>();
    }
    CameraFollow& makeLevelCamera() {
        makeBox("Meadow", {0, -0.5f, 0}, {10, 1, 4}, kGroundLayer);
        makeBox("Lava", {0, -3.5f, 0}, {200, 1, 40}, 0, "DeadGrid");
        auto& follow = makeCamera({0, 4, -10}, {0, 0, 0});
        follow.keepGroundInView = true;
        follow.holdWhenLevelEnds = true;
        // The mask has bits 8 and 0, so the lava on layer 0 is found as well as the meadow; the
        // lava differs by its DeadGrid tag.
        follow.groundLayers.value = (1u << kGroundLayer) | 1u;
        follow.riseAllowance = 3;
        // Fixes the offset at (0, 4, -10) while the target still stands on the meadow.
        frames(1);
        return follow;
    }
    float settledHeight(CameraFollow& follow, engine::Vector3 targetAt) {
        target->setPosition(targetAt);
        engine().runFor(5);
        return follow.transform().position().y;
    }
};

TEST_F(CameraFramingTest, KeepsTheLastGroundInViewThroughAJumpAndFollowsAFallToTheLavaOnly) {
    auto& follow = makeLevelCamera();
    struct Case {
        const char* what;
        engine::Vector3 target;
        float cameraY;
    };
    // The cases share one camera and must stay in order, since it remembers the last ground. With
    // an offset of 4: height 2 is within the allowance of 3, giving 0 + 4; height 5 is 2 above it,
    // giving 6; -1.5 at x = 20, past the meadow's edge, gives 2.5. At -4 the camera stops at 1.5,
    // as if the target were at -2.5, half a unit above the lava.
    for (const Case c : {Case{"a jump within the allowance holds the ground's height", {1, 2, 0}, 4},
                         Case{"a higher jump rises by what is above the allowance", {2, 5, 0}, 6},
                         Case{"a fall over the pit follows the dragon down", {20, -1.5f, 0}, 2.5f},
                         Case{"sinking into the lava is not followed", {20, -4, 0}, 1.5f},
                         Case{"standing again takes the new ground's height", {0, 0, 0}, 4}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(settledHeight(follow, c.target), c.cameraY, 1e-2f);
        EXPECT_NEAR(follow.transform().position().x, c.target.x, 1e-2f) << "x follows as ever";
    }
}

TEST_F(CameraFramingTest, StandsStillOnceTheLevelHasEnded) {
    auto& follow = makeLevelCamera();
    GameData::GameEnd = true;
    // The same place as the sinking case above, which would otherwise draw the camera to x = 20
    // and down to 1.5.
    target->setPosition({20, -4, 0});
    engine().runFor(2);
    GameData::GameEnd = false;
    EXPECT_EQ(follow.transform().position(), engine::Vector3(0, 4, -10));
}

class HealthBarTest : public LevelTest {
protected:
    // The slider is wired by hand to a progress bar on the same object, as no template is loaded.
    // Call makeLevel first, as the tests below do.
    BloodSlideFollow& makeBar() {
        auto& go = engine().createObject("MonsterBar");
        go.addComponent<engine::Image>();
        auto& bar = go.addComponent<BloodSlideFollow>();
        bar.sliderSet = &go.addComponent<engine::ProgressBar>();
        return bar;
    }
};

TEST_F(HealthBarTest, ShowsHealthAndIgnoresAZeroMaximum) {
    makeLevel();
    auto& bar = makeBar();
    bar.SetProgress(3, 10);
    EXPECT_FLOAT_EQ(bar.sliderSet->value(), 0.3f);
    // A maximum of zero has no ratio to show, so the bar must keep the 0.3 from the call before.
    bar.SetProgress(3, 0);
    EXPECT_FLOAT_EQ(bar.sliderSet->value(), 0.3f);
}

TEST_F(HealthBarTest, DrainsOnceToZeroThenHides) {
    makeLevel();
    auto& bar = makeBar();
    frames(1);
    bar.SetProgressDied();
    // Counted from the first death call, the bar is still above 0.3 at 0.1 s, empty by 0.25 s and
    // hidden by 0.4 s.
    engine().runFor(0.1f);
    bar.SetProgressDied();  // a second death call starts no second drain
    EXPECT_GT(bar.sliderSet->value(), 0.3f);
    engine().runFor(0.15f);
    EXPECT_FLOAT_EQ(bar.sliderSet->value(), 0);
    EXPECT_FALSE(bar.isInvoking("SetProgressValue")) << "the drain stops at zero";
    engine().runFor(0.15f);
    EXPECT_FALSE(bar.gameObject().activeSelf());
}

TEST_F(HealthBarTest, EveryBarHidesWhenTheLevelEnds) {
    makeLevel();
    auto& a = makeBar();
    auto& b = makeBar();
    // Lets both bars start before the win. Neither is told directly to hide, so they must learn of
    // it from the level.
    frames(1);
    controller->GameWin();
    engine().runFor(0.05f);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(HealthBarTest, StandsOverItsMonsterOnTheUiCamerasPlane) {
    makeLevel();
    auto& worldCamera = engine().createObject("Main");
    // The tag is what makes this the camera that Camera::main() returns, both for the bar and for
    // the expected point below.
    worldCamera.setTag("MainCamera");
    worldCamera.transform().setPosition({0, 0, -10});
    worldCamera.addComponent<engine::Camera>();
    auto& uiObject = engine().createObject("UICamera");
    auto& uiCamera = uiObject.addComponent<engine::Camera>();
    uiCamera.drawsCanvas = true;
    controller->UICameraSet = &uiCamera;
    auto& monster = engine().createObject("Monster");
    auto& bar = makeBar();
    bar.unit = &monster.transform();
    bar.setPoint = true;
    bar.setVec = {0, 0.5f};
    frames(1);
    // Places the bar at once: the checks that follow run no frame in between.
    bar.setUnitExist(true);
    EXPECT_EQ(bar.uiCamera.get(), &uiCamera) << "taken from the level controller";
    // The UI camera's world is the canvas: the bar stands at the monster's screen point.
    const engine::Vector3 onScreen = engine::Camera::main()->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(bar.transform().position().x, onScreen.x, 1e-3f);
    EXPECT_NEAR(bar.transform().position().y, onScreen.y + 0.5f, 1e-3f);
    EXPECT_EQ(bar.transform().position().z, 0);
    monster.transform().setPosition({2, 0, 0});
    engine().runFor(0.05f);
    EXPECT_GT(bar.transform().position().x, onScreen.x) << "it follows the monster every step";
}

TEST_F(HealthBarTest, MovesUnderItsMonsterWhileTheDragonStandsWhereItWouldCoverIt) {
    makeLevel();
    auto& worldCamera = engine().createObject("Main");
    worldCamera.setTag("MainCamera");
    worldCamera.transform().setPosition({0, 0, -10});
    worldCamera.addComponent<engine::Camera>();
    auto& uiCamera = engine().createObject("UICamera").addComponent<engine::Camera>();
    uiCamera.drawsCanvas = true;
    controller->UICameraSet = &uiCamera;
    auto& player = *engine::GameObject::findWithTag("Player");  // the level's dragon
    auto& monster = engine().createObject("Monster");
    auto& bar = makeBar();
    bar.unit = &monster.transform();
    bar.setPoint = true;
    bar.setVec = {0, 64};
    bar.keepClearOfPlayer = true;
    frames(1);
    bar.setUnitExist(true);
    // Measured once, as neither the monster nor the camera moves during the cases.
    const float monsterY = engine::Camera::main()->worldToScreenPoint({0, 0, 0}).y;
    struct Case {
        const char* where;
        engine::Vector3 dragon;
        float barAbove;
    };
    // The bar normally stands 64 above the monster's screen point. A dragon on the monster would
    // cover it there, so the offset flips to -64. The later cases use the same bar, which shows
    // that it goes back up once the dragon is away to the side or overhead.
    for (const Case c : {Case{"landing on the monster", {0, 0, 0}, -64},
                         Case{"far beside it", {60, 0, 0}, 64}, Case{"high above it", {0, 40, 0}, 64}}) {
        SCOPED_TRACE(c.where);
        player.transform().setPosition(c.dragon);
        engine().runFor(0.05f);
        EXPECT_NEAR(bar.transform().position().y - monsterY, c.barAbove, 1e-3f);
    }
}

}  // namespace
}  // namespace dragon::testing_support
