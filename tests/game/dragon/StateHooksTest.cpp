// The dragon's state hooks, each on a small controller of its own swapped onto the rig's dragon.
#include <cmath>
#include <set>
#include <string>

#include "DragonRig.h"
#include "engine/anim/AnimatorController.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {
namespace {

using engine::Vector3;
using testing_support::DragonRigTest;

// Each test puts one hook on a tiny two-state machine, runs the rig's dragon through it frame by
// frame and reads back what the hook wrote to the body, the animator parameters or the dragon's
// own fields. useHook builds that machine, and enter and leave drive its "Go" bool, so a test can
// look at the moments of entering, staying and leaving separately. Input is off and the body
// kinematic, which keeps steering and physics from adding movement of their own. useHook has to
// come before enter, because "Go" belongs to the controller it installs.
class StateHooksTest : public DragonRigTest {
protected:
    void SetUp() override {
        DragonRigTest::SetUp();
        input->setEnabled(false);
        body->setKinematic(true);
    }
    // The dragon's own parameters and one state "S" carrying the hook, entered from "Idle" when
    // the bool "Go" is set and left when it is cleared.
    void useHook(const std::string& hook, float stateSeconds = 1) {
        // The hook's JSON object and the clip length are spliced between raw string pieces, so
        // `hook` must be one complete object with its braces. A length of 1 becomes "1.000000",
        // which is still a valid JSON number. The curves list is empty: the clip gives the state a
        // duration and animates nothing.
        const std::string json = R"({"parameters": [
            {"name": "Go", "type": "bool"}, {"name": "DragoFloat", "type": "float"},
            {"name": "DragoInt", "type": "int"}, {"name": "Vertical", "type": "float"},
            {"name": "FlySpeed", "type": "float", "default": 1}, {"name": "UpDown", "type": "float"}],
          "layers": [{"name": "Base", "states": [{"name": "Idle"},
            {"name": "S", "clip": {"length": )" +
                                 std::to_string(stateSeconds) + R"(, "curves": []}, "hooks": [)" + hook +
                                 R"(]}],
            "transitions": [{"from": "Idle", "to": "S", "conditions": [{"parameter": "Go", "mode": "If"}]},
                            {"from": "S", "to": "Idle", "conditions": [{"parameter": "Go", "mode": "IfNot"}]}]}]})";
        anim->setController(
            engine::AnimatorController::fromJson(nlohmann::json::parse(json), "test", nullptr));
        // The controller's own parameter writes would warn on this small set-up.
        drago->setEnabled(false);
    }
    void enter() {
        // The bool is set first and the frames run afterwards, since the transition is taken while
        // the animator updates, not when the parameter is written.
        anim->setBool("Go", true);
        frames(2);
    }
    void leave() {
        anim->setBool("Go", false);
        frames(2);
    }
    static bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(StateHooksTest, FlyBehaviorEasesTheDragUpAndLetsItGo) {
    useHook(R"({"type": "FlyBehavior", "restore": 10})");
    enter();
    EXPECT_EQ(anim->getFloat(HashIDsDragons::DragoFloat), 0);
    float highest = 0;
    bool letGo = false;
    // The drag is read on both sides of a single frame. Only a fall from above 5 straight to 0
    // counts as letting go, so neither the zero drag at the start nor a slow fade back to zero can
    // satisfy the test.
    for (int i = 0; i < 60; ++i) {
        const float before = body->drag();
        frames(1);
        highest = std::max(highest, body->drag());
        letGo |= before > 5 && body->drag() == 0;
    }
    EXPECT_GT(highest, 9.0f);
    EXPECT_TRUE(letGo) << "the drag drops to nothing once it is near `restore`";
}

TEST_F(StateHooksTest, FlyBehaviorWithAZeroGaitOrFlightSpeedStaysPut) {
    for (const char* zero : {"groundSpeed", "FlySpeed"}) {
        // rebuild comes before the input and kinematic settings, which SetUp made for the earlier
        // dragon, so they are repeated here for the new one. Each pass therefore zeroes one speed
        // while the other keeps its own value.
        rebuild();
        input->setEnabled(false);
        body->setKinematic(true);
        useHook(R"({"type": "FlyBehavior", "restore": 2})");
        if (std::string(zero) == "groundSpeed")
            drago->groundSpeed = 0;
        else
            anim->setFloat(HashIDsDragons::FlySpeed, 0);
        const Vector3 at = dragon->transform().position();
        enter();
        frames(30);
        // The finite check comes first so that a NaN from a division by zero is reported as such
        // and not just as a position that differs.
        EXPECT_TRUE(finite(dragon->transform().position())) << zero;
        EXPECT_EQ(dragon->transform().position(), at) << zero;
    }
}

TEST_F(StateHooksTest, FallingBehaviorBlendsByTheHeightOfTheFallLeft) {
    useHook(R"({"type": "FallingBehavior"})");
    // Root motion and drag start at values the hook has to change; with false and 0 the two checks
    // after entering would pass even if it did nothing.
    anim->applyRootMotion = true;
    body->setDrag(4);
    enter();
    EXPECT_FALSE(anim->applyRootMotion);
    EXPECT_EQ(body->drag(), 0);

    leave();
    // The dragon is raised while the state is inactive, and entering again starts a new fall from
    // 4. At the top the blend is 4/4 - 0.33 = 0.67; moved by hand to height 2 it is 2/4 - 0.33 =
    // 0.17. The body is kinematic, so it stays at each height for the 60 frames the value needs to
    // settle.
    dragon->transform().setPosition({0, 4, 0});
    enter();
    frames(60);
    EXPECT_NEAR(drago->maxHeight, 4, 0.05f);
    EXPECT_NEAR(anim->getFloat(HashIDsDragons::DragoFloat), 1 - 0.33f, 0.02f);
    dragon->transform().setPosition({0, 2, 0});
    frames(60);
    EXPECT_NEAR(anim->getFloat(HashIDsDragons::DragoFloat), 0.5f - 0.33f, 0.02f) << "half of the fall left";
}

TEST_F(StateHooksTest, JumpBehaviorTellsWhetherTheDragonIsLevelWithItsTakeOff) {
    useHook(R"({"type": "JumpBehavior"})");
    // Gravity is switched off and maxHeight set to 3 beforehand, so that the gravity found on
    // after leaving and the 0 found after entering must both come from the hook.
    body->setUseGravity(false);
    drago->maxHeight = 3;
    enter();
    EXPECT_EQ(anim->getFloat(HashIDsDragons::DragoFloat), 1);
    EXPECT_EQ(drago->maxHeight, 0);
    EXPECT_EQ(anim->getInteger(HashIDsDragons::DragoInt), 1) << "on the ground it jumped from";
    leave();
    EXPECT_TRUE(body->useGravity()) << "leaving the jump gives gravity back";

    dragon->transform().setPosition({0, 1.5f, 0});
    enter();
    frames(2);
    EXPECT_EQ(anim->getInteger(HashIDsDragons::DragoInt), 0) << "taken off from a height above the ground";
}

TEST_F(StateHooksTest, RecoverBehaviorBrakesForMostOfTheStateThenLetsGo) {
    useHook(R"({"type": "RecoverBehavior"})", 1);
    anim->applyRootMotion = true;
    enter();
    EXPECT_FALSE(anim->applyRootMotion);
    // The same state is sampled twice: after 30 frames the drag has eased to about 3, and after 30
    // more it is already 0 while the state is still active.
    frames(30);
    EXPECT_NEAR(body->drag(), 3, 0.05f);
    frames(30);
    EXPECT_EQ(body->drag(), 0) << "late in the state";
    // A drag of 2 is put back by hand, because the hook has already released it; the zero after
    // leaving then shows that the exit clears the drag as well.
    body->setDrag(2);
    leave();
    EXPECT_EQ(body->drag(), 0);
}

TEST_F(StateHooksTest, RandomBehaviorPicksEveryVariantFromOneToBelowItsRange) {
    struct Case {
        int range;
        std::set<int> seen;
    };
    // The upper bound is exclusive: a range of 4 gives 1, 2 and 3. Ranges of 1 and 0 leave no room
    // above 1, and both settle on 1.
    for (const Case& c : {Case{4, {1, 2, 3}}, Case{1, {1}}, Case{0, {1}}}) {
        // Here the hook sits on the layer and not on a state. "A" leaves through "Exit" after a
        // twentieth of its length, so the machine is entered again and again and the hook gets
        // many chances to pick.
        const std::string json = R"({"parameters": [{"name": "DragoInt", "type": "int"}],
          "layers": [{"name": "Base", "hooks": [{"type": "RandomBehavior", "Range": )" +
                                 std::to_string(c.range) + R"(}],
            "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "Exit", "hasExitTime": true, "exitTime": 0.05}]}]})";
        anim->setController(
            engine::AnimatorController::fromJson(nlohmann::json::parse(json), "test", nullptr));
        drago->setEnabled(false);
        std::set<int> seen;
        // The value is collected from the first frame on, so a pick must already be in place by
        // then: an untouched parameter would add 0 to the set. Comparing whole sets catches a
        // variant that never comes up as well as one outside the range.
        for (int i = 0; i < 600; ++i) {
            frames(1);
            seen.insert(anim->getInteger(HashIDsDragons::DragoInt));
        }
        EXPECT_EQ(seen, c.seen) << "range " << c.range;
    }
}

TEST_F(StateHooksTest, AimBehaviorSwitchesTheFireBallAimPerState) {
    for (bool on : {false, true}) {
        useHook(std::string(R"({"type": "AimBehavior", "active": )") + (on ? "true" : "false") + "}");
        // The flag starts opposite to the wanted value, so entering has to change it in both
        // passes.
        fire->active = !on;
        enter();
        EXPECT_EQ(fire->active, on);
        leave();
        EXPECT_EQ(fire->active, on) << "leaving changes nothing";
    }
}

TEST_F(StateHooksTest, DeathbehaviorSettlesTheFifthPartLateInTheDeath) {
    // Children count from zero, so index 4 is the fifth. The assertion ends the test before the
    // pointer is used if the rig has fewer.
    engine::Transform* part = dragon->transform().child(4);
    ASSERT_TRUE(part);
    part->setLocalPosition({0, 1, 0});
    useHook(R"({"type": "Deathbehavior"})", 1);
    enter();
    // Three moments are checked: 10 frames in, the part still has its start position; 40 frames
    // later it has sunk below 0.2; leaving puts it at exactly -0.095, however far the easing had
    // come.
    frames(10);
    EXPECT_EQ(part->localPosition(), Vector3(0, 1, 0)) << "early in the death nothing moves";
    frames(40);
    EXPECT_LT(part->localPosition().y, 0.2f);
    leave();
    EXPECT_EQ(part->localPosition(), Vector3(0, -0.095f, 0));
}

}  // namespace
}  // namespace dragon
