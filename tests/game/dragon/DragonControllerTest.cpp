/*
 * Runs the dragon of the DragonRigTest fixture frame by frame and checks what its controller makes
 * of the ground, water and zones around it and of its input fields. A test sets fields on drago or
 * places the body, runs frames, then reads the state or the animator parameters back. Most changes
 * show only after a frame, while CameraMove() and the trigger handlers act at once when called
 * directly. Where the test itself writes the steering fields over many frames, the input component
 * is switched off so that it cannot overwrite them.
 */
#include <cmath>

#include "DragonRig.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "game/dragon/DActionZone.h"
#include "game/dragon/EnterWater.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {
namespace {

using engine::Vector3;
using testing_support::DragonRigTest;
using testing_support::kGroundLayer;
using testing_support::kWaterLayer;

class DragonControllerTest : public DragonRigTest {
protected:
    // The dragon held still (kinematic) where it is put, so that only the probes change.
    void holdAt(Vector3 at) {
        // Comes before the move so that gravity cannot pull the body away during the frames below.
        // The body stays kinematic for the rest of the test.
        body->setKinematic(true);
        dragon->transform().setPosition(at);
        frames(2);
    }
};

TEST_F(DragonControllerTest, TheChestProbeSeesNoGroundInTheFirstHalfOfAJump) {
    ASSERT_TRUE(drago->IsGrounded());
    body->setKinematic(true);  // the jump animation plays with the ground right under the chest
    tap(kJump);
    int early = 0, late = 0;
    for (int i = 0; i < 60; ++i) {
        // During the blend into the jump it is still the next state and only later the current
        // one, so both have to be looked at.
        const auto cur = anim->getCurrentAnimatorStateInfo(0), next = anim->getNextAnimatorStateInfo(0);
        const bool firstHalf = (cur.isTag("Jump") && cur.normalizedTime < 0.5f) ||
                               (next.isTag("Jump") && next.normalizedTime < 0.5f);
        // Checks both directions: no ground in the first half of the jump, and ground at all other
        // times.
        EXPECT_EQ(drago->IsGrounded(), !firstHalf) << "frame " << i;
        (firstHalf ? early : late)++;
        frames(1);
    }
    // Without these counts the loop would also pass if the jump had never begun.
    EXPECT_GT(early, 10);
    EXPECT_GT(late, 10);
}

TEST_F(DragonControllerTest, GroundSteeperThanAboutFortyFiveDegreesCountsAsFalling) {
    struct Case {
        float degrees;
        bool fall;
    };
    // 44 and 46 degrees bracket the limit closely, and the other angles make sure that nothing
    // flips further away from it.
    for (const Case c : {Case{0, false}, Case{30, false}, Case{44, false}, Case{46, true}, Case{60, true}}) {
        rebuild();
        // The flat ground of the rig would otherwise still lie there for the probes to hit.
        engine().destroyImmediate(ground);
        const float rad = c.degrees * engine::math::kDeg2Rad;
        slab("Slope", {0, 0, 0}, {8, 0.2f, 8}, {0, 0, c.degrees});
        // The slab is 0.2 thick and centred on the origin, so its tilted top passes over the
        // origin at 0.1 / cos(angle). At 60 degrees that is 0.2, and the dragon is held at 0.22.
        holdAt({0, 0.1f / std::cos(rad) + 0.02f, 0});
        EXPECT_EQ(drago->fall, c.fall) << c.degrees << " degrees";
    }
}

TEST_F(DragonControllerTest, NothingUnderTheBodyIsAFall) {
    holdAt({0, 3, 0});
    EXPECT_TRUE(drago->fall);
    EXPECT_FALSE(drago->IsGrounded());
    // Back near the ground the flag clears again, so a fall is judged anew and does not stick.
    holdAt({0, 0.02f, 0});
    EXPECT_FALSE(drago->fall);
}

// Counts how often the dragon's death state begins.
struct DeathCounter : engine::StateMachineBehaviour {
    // Static because the hook is created from the controller's JSON and the test holds no pointer
    // to it. The count outlives a test, so it is set to zero before use.
    static inline int enters = 0;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override { ++enters; }
};
ENGINE_REGISTER_STATE_HOOK_AT_START(DeathCounter, "DeathCounter") {}

TEST_F(DragonControllerTest, DeathFiresOncePerRequest) {
    // A minimal controller with nothing but the death trigger. The transition may lead from Dead
    // to itself, otherwise a second request would not enter the state again and could not be
    // counted.
    anim->setController(engine::AnimatorController::fromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Death", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Dead", "hooks": [{"type": "DeathCounter"}]}],
          "transitions": [{"from": "Any State", "to": "Dead", "canTransitionToSelf": true,
                           "conditions": [{"parameter": "Death", "mode": "If"}]}]}]})"),
                                                             "test", nullptr));
    DeathCounter::enters = 0;
    drago->death = true;
    frames(1);
    EXPECT_FALSE(drago->death) << "a one-shot request";
    drago->death = true;
    frames(1);
    // More frames without a request: a trigger left set would raise the count above 2.
    frames(10);
    EXPECT_EQ(DeathCounter::enters, 2) << "two successive frames, two deaths";
    drago->death = true;
    frames(10);
    EXPECT_EQ(DeathCounter::enters, 3);
}

TEST_F(DragonControllerTest, GaitAndSprintShapeTheVerticalParameter) {
    body->setKinematic(true);
    input->setEnabled(false);  // the stick would write vertical every frame
    struct Case {
        const char* what;
        float groundSpeed;
        bool shift;
        float vertical;
    };
    // The expected value is the stick's 1 times the ground speed, doubled by shift: 1 * 2 = 2 for
    // the sprint. Without a gait the product is 0.
    const Case cases[] = {
        {"walk", 1, false, 1},
        {"sprint doubles", 1, true, 2},
        {"trot", 2, false, 2},
        {"no gait selected", 0, false, 0},
    };
    for (const Case& c : cases) {
        drago->groundSpeed = c.groundSpeed;
        drago->shift = c.shift;
        drago->vertical = 1;
        // At 60 frames a second this is four seconds, enough for the parameter to settle on its
        // target.
        frames(240);
        EXPECT_NEAR(anim->getFloat(HashIDsDragons::Vertical), c.vertical, 0.02f) << c.what;
    }
    drago->shift = false;
    // The last case left groundSpeed at 0, so the 3 can come only from this flag. vertical is
    // still 1, which makes the parameter 3 as well.
    drago->speed3 = true;
    frames(240);
    EXPECT_FLOAT_EQ(drago->groundSpeed, 3) << "a speed step picks the gait";
    EXPECT_NEAR(anim->getFloat(HashIDsDragons::Vertical), 3, 0.05f);
}

TEST_F(DragonControllerTest, DragoFloatIsSentOnlyWhileFlyingAndSprintFlightDrivesItUp) {
    holdAt({0, 3, 0});
    drago->fly = true;
    drago->shift = true;
    frames(120);
    EXPECT_NEAR(drago->dragoFloat, 1, 0.01f);
    EXPECT_NEAR(anim->getFloat(HashIDsDragons::DragoFloat), 1, 0.02f);
    drago->fly = false;
    // Differs from the 0.6 written below, so if the controller still sent its own value the last
    // check would read something else.
    drago->dragoFloat = 0.25f;
    frames(1);
    // The hooks of the states played may write it; the controller itself leaves it alone now.
    anim->setFloat(HashIDsDragons::DragoFloat, 0.6f);
    frames(1);
    EXPECT_FLOAT_EQ(anim->getFloat(HashIDsDragons::DragoFloat), 0.6f);
}

TEST_F(DragonControllerTest, LandingEndsFlight) {
    // The dragon stands on the ground here, so a single frame is enough to take the flag back.
    drago->fly = true;
    frames(1);
    EXPECT_FALSE(drago->fly);
}

TEST_F(DragonControllerTest, DeepWaterUnderTheChestMakesTheDragonSwim) {
    // A pool whose surface (the water object's height) is above the chest; the bottom is out of
    // the chest probe's reach.
    auto& pool = engine().createObject("Pool");
    pool.setLayer(kWaterLayer);
    pool.transform().setPosition({0, 0.9f, 0});
    auto& volume = pool.addComponent<engine::BoxCollider>();
    volume.setTrigger(true);
    // The box hangs below its object and spans y 0..0.9. Its top is thus at the object's own
    // height, which is what waterlevel must report.
    volume.setCenter({0, -0.45f, 0});
    volume.setSize({6, 0.9f, 6});
    pool.addComponent<EnterWater>();
    frames(5);
    EXPECT_TRUE(drago->isInWater);
    EXPECT_NEAR(drago->waterlevel, 0.9f, 1e-4f);
    EXPECT_TRUE(drago->swim);
    EXPECT_FALSE(drago->fall) << "swimming is not falling";
    frames(30);
    EXPECT_EQ(baseState(), "Swim");

    // The pool reaches only to x = 3, so this move leaves the volume and has to clear the flag.
    holdAt({10, 0.02f, 0});
    EXPECT_FALSE(drago->isInWater);
}

TEST_F(DragonControllerTest, UnderWaterTheDragonTurnsAndSurfacesOnceDownIsLetGo) {
    auto& pool = engine().createObject("Pool");
    pool.setLayer(kWaterLayer);
    pool.transform().setPosition({0, 0.9f, 0});
    auto& volume = pool.addComponent<engine::BoxCollider>();
    volume.setTrigger(true);
    volume.setCenter({0, -0.45f, 0});
    volume.setSize({6, 0.9f, 6});
    body->setKinematic(true);
    input->setEnabled(false);
    // Degrees per second: half a second of full turn input gives the 45 degrees expected below.
    drago->UnderTurn = 90;
    drago->underWater = true;
    drago->down = true;
    drago->horizontal = 1;
    const float yaw = dragon->transform().eulerAngles().y;
    frames(30);  // half a second
    EXPECT_TRUE(drago->underWater) << "diving while down is held";
    // deltaAngle() keeps the comparison right when the yaw wraps past 360 degrees.
    EXPECT_NEAR(engine::math::deltaAngle(yaw, dragon->transform().eulerAngles().y), 45, 3);
    drago->down = false;
    drago->horizontal = 0;
    frames(2);
    EXPECT_FALSE(drago->underWater) << "the water under the water point: surfaced";
}

TEST_F(DragonControllerTest, CameraMoveGivesTurnAndForwardInTheDragonsFrame) {
    struct Case {
        Vector3 move;
        float turn, forward;
    };
    // The turn is the angle away from straight ahead, the forward amount the z part after
    // shortening to length 1. (3,0,3) gives pi/4 and 0.7071, while (0,0,-3) gives pi and -1, not
    // -3.
    for (const Case& c :
         {Case{{0, 0, 1}, 0, 1}, Case{{1, 0, 0}, engine::math::kPi / 2, 0},
          Case{{0, 0, -3}, engine::math::kPi, -1}, Case{{3, 0, 3}, engine::math::kPi / 4, 0.7071f}}) {
        drago->CameraMove(c.move);
        EXPECT_NEAR(drago->turnAmount, c.turn, 1e-3f) << c.move.x << "," << c.move.z;
        EXPECT_NEAR(drago->forwardAmount, c.forward, 1e-3f) << "longer than 1: normalised first";
    }
    drago->UpDownAxis = true;
    drago->upDown = 0;
    drago->CameraMove({0, 1, 0});
    EXPECT_EQ(drago->upDown, 0) << "steering up and down only in flight or under water";
    // No frame may run before the next call: on the ground it would clear fly again, as
    // LandingEndsFlight shows.
    drago->fly = true;
    drago->CameraMove({0, 1, 0});
    EXPECT_GT(drago->upDown, 0);
}

TEST_F(DragonControllerTest, AnActionZoneSelectsItsActionWhileTheDragonStandsInIt) {
    auto& z = engine().createObject("SleepCorner");
    z.transform().setPosition({6, 1, 0});
    auto& box = z.addComponent<engine::BoxCollider>();
    box.setTrigger(true);
    // The box spans x 5..7 and y 0..2, so the first position below is inside it and the second
    // outside.
    box.setSize({2, 2, 2});
    z.addComponent<DActionZone>().actionEmotions = DragonController::ActionsEmotions::Sleep;

    holdAt({6, 0.02f, 0});
    EXPECT_EQ(drago->actionID, 6);
    // The field is set first, and the animator parameter is read after one more frame.
    frames(1);
    EXPECT_EQ(anim->getInteger(HashIDsDragons::ActionID), 6) << "the parameter follows";
    EXPECT_FALSE(drago->action) << "selecting is not playing";
    holdAt({0, 0.02f, 0});
    // Leaving the zone resets the choice to -1, which stands for no action selected.
    EXPECT_EQ(drago->actionID, -1);
}

TEST_F(DragonControllerTest, AWaterVolumeMarksOnlyADragonAsInWater) {
    auto& puddle = engine().createObject("Puddle");
    EnterWater& water = puddle.addComponent<EnterWater>();
    auto& rock = engine().createObject("Rock");
    engine::Collider& rockCollider = rock.addComponent<engine::BoxCollider>();
    engine::Collider& own = *dragon->getComponent<engine::Collider>();
    // The handlers are called directly, so no physics frame is needed. The rock goes first, while
    // the flag is still false, and the dragon's own collider then proves that the handler does set
    // it.
    water.OnTriggerEnter(rockCollider);
    EXPECT_FALSE(drago->isInWater);
    water.OnTriggerEnter(own);
    EXPECT_TRUE(drago->isInWater);
    water.OnTriggerExit(own);
    EXPECT_FALSE(drago->isInWater);
}

}  // namespace
}  // namespace dragon
