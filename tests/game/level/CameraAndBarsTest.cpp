// The follow camera and the monster health bars.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/render/Camera.h"
#include "game/level/BloodSlideFollow.h"
#include "game/level/CameraFollow.h"
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

// The camera tests place a camera and a tagged target, let one frame pass so the follower can find
// the target and store its offset, then move the target and compare positions; a table checks
// which scripted clip plays for a level. The bar tests build a health bar inside a full level and
// drive it by progress calls, by a death, by the end of the level and by a moving monster. Both
// groups let engine time run between a change and its check, because easing, draining and
// following happen over several steps.
class CameraFollowTest : public DragonTest {
protected:
    CameraFollow& makeCamera(engine::Vector3 cameraAt, engine::Vector3 targetAt) {
        // The target exists and carries its tag before the camera component is added, so the
        // follower can find it by tag when it starts. The test keeps the target as a handle and
        // moves it through that.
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
    // The offset is camera minus target: (0-1, 4-0, -10-0) = (-1, 4, -10). Added to the moved
    // target (21, 3, 0) it gives the resting place (20, 7, -10), which five seconds of easing
    // reach within a thousandth.
    EXPECT_EQ(follow.offset, engine::Vector3(-1, 4, -10));
    EXPECT_EQ(follow.target.get(), target.get()) << "found by the Player tag";
    target->setPosition({21, 3, 0});
    engine().runFor(5);
    const engine::Vector3 p = follow.transform().position();
    EXPECT_NEAR(p.x, 20, 1e-3f);
    EXPECT_NEAR(p.y, 7, 1e-3f);
    EXPECT_NEAR(p.z, -10, 1e-3f);
}

TEST_F(CameraFollowTest, StaysWhereItIsWhenFollowingIsOff) {
    auto& follow = makeCamera({0, 4, -10}, {0, 0, 0});
    // One frame with following still on lets the component start as usual; only then is it
    // switched off and the target moved away.
    frames(1);
    follow.canFollow = false;
    target->setPosition({30, 0, 0});
    engine().runFor(1);
    EXPECT_EQ(follow.transform().position(), engine::Vector3(0, 4, -10));
}

TEST_F(CameraFollowTest, ScriptedMovesFollowTheLevelSevenRule) {
    auto& follow = makeCamera({0, 4, -10}, {0, 0, 0});
    auto& moves = follow.gameObject().addComponent<engine::LegacyAnimation>();
    // With automatic play on, a clip could already be running before a case asks for one, and the
    // cases that expect silence would fail.
    moves.playAutomatically = false;
    for (const char* name : {"CameraMove", "CameraMoveReset", "CameraMoveSeven", "CameraSevenReset"}) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = 1;
        moves.clips.push_back(clip);
    }
    follow.moveTOtarget = &moves;
    frames(1);
    // One row for each call: which of the two moves, the level, whether it has ended, and the clip
    // expected. Level 7 has clips of its own and plays them only while `ended` is false. The other
    // levels use the plain clips, tried once with `ended` true (level 3) and once with it false
    // (level 1).
    struct Case {
        bool reset;
        int level;
        bool ended;
        const char* plays;  // null: nothing
    };
    for (const Case c : {Case{false, 7, true, nullptr}, Case{false, 7, false, "CameraMoveSeven"},
                         Case{false, 3, true, "CameraMove"}, Case{true, 7, true, nullptr},
                         Case{true, 7, false, "CameraSevenReset"}, Case{true, 1, false, "CameraMoveReset"}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.reset ? " reset" : " move"));
        // The clip of the previous case is stopped first, or it could still be playing when a row
        // expects nothing.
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

class HealthBarTest : public LevelTest {
protected:
    BloodSlideFollow& makeBar() {
        auto& go = engine().createObject("MonsterBar");
        // Image, bar logic and slider share one object, so when the bar hides that object the
        // picture goes with it.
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
    // 3 of 10 gives 0.3. A maximum of 0 has no usable ratio, so the call must leave the slider at
    // 0.3 and not write an infinite value.
    bar.SetProgress(3, 0);
    EXPECT_FLOAT_EQ(bar.sliderSet->value(), 0.3f);
}

TEST_F(HealthBarTest, DrainsOnceToZeroThenHides) {
    makeLevel();
    auto& bar = makeBar();
    // The bar gets one frame to start before the death. The drain is then followed in engine time:
    // above 0.3 at 0.1 s, at zero with its repeating call stopped by 0.25 s, and the object hidden
    // by 0.4 s.
    frames(1);
    bar.SetProgressDied();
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
    frames(1);
    // Neither bar is told anything directly; both have to notice the end of the level on their own
    // within 0.05 s.
    controller->GameWin();
    engine().runFor(0.05f);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(HealthBarTest, StandsOverItsMonsterOnTheUiCamerasPlane) {
    makeLevel();
    auto& worldCamera = engine().createObject("Main");
    // The tag is what lets Camera::main() find this camera, which the expected screen point below
    // is worked out with.
    worldCamera.setTag("MainCamera");
    worldCamera.transform().setPosition({0, 0, -10});
    worldCamera.addComponent<engine::Camera>();
    auto& uiObject = engine().createObject("UICamera");
    auto& uiCamera = uiObject.addComponent<engine::Camera>();
    uiCamera.drawsCanvas = true;
    // The UI camera is given to the level controller and not to the bar, so the bar can only get
    // it by asking the controller.
    controller->UICameraSet = &uiCamera;
    auto& monster = engine().createObject("Monster");
    auto& bar = makeBar();
    bar.unit = &monster.transform();
    bar.setPoint = true;
    bar.setVec = {0, 0.5f};
    frames(1);
    bar.setUnitExist(true);
    EXPECT_EQ(bar.uiCamera.get(), &uiCamera) << "taken from the level controller";
    // The UI camera's world is the canvas: the bar stands at the monster's screen point.
    const engine::Vector3 onScreen = engine::Camera::main()->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(bar.transform().position().x, onScreen.x, 1e-3f);
    EXPECT_NEAR(bar.transform().position().y, onScreen.y + 0.5f, 1e-3f);
    EXPECT_EQ(bar.transform().position().z, 0);
    // The world camera looks along z with x to the right, so moving the monster from x 0 to 2 must
    // move the bar to a larger screen x within a few steps.
    monster.transform().setPosition({2, 0, 0});
    engine().runFor(0.05f);
    EXPECT_GT(bar.transform().position().x, onScreen.x) << "it follows the monster every step";
}

}  // namespace
}  // namespace dragon::testing_support
