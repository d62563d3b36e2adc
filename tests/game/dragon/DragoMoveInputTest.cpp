/*
 * Button presses and stick positions are fed to DragoMoveInput frame by frame, and the effects are
 * read from the body's velocity, the gravity, the dragon's flags and the animator. Jump, glide and
 * fire share state across frames, so the order of press, release and frames() is itself part of
 * what each test checks. Level flags are set before PlayerDead() or PlayerWin() is called. Where
 * several cases run in one test, rebuild() gives a new rig when leftovers of the previous case
 * would matter.
 */
#include <cmath>
#include <functional>
#include <string>

#include "DragonRig.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathUtil.h"

namespace dragon {
namespace {

using engine::Vector3;
using testing_support::DragonRigTest;

class DragoMoveInputTest : public DragonRigTest {};

// The sign follows the axis: turning from +Z to +X about +Y is 90, and about -Y it is -90. For (0,
// 5, 2) the 5 along the axis is dropped, which leaves (0, 0, 2), parallel to forward, so the angle
// is 0.
TEST(DragoMoveInputAngleTest, SignedAngleAboutAnAxisOfThePartsAcrossIt) {
    struct Case {
        Vector3 a, b, axis;
        float degrees;
    };
    const Vector3 up(0, 1, 0), fwd(0, 0, 1), right(1, 0, 0);
    const Case cases[] = {
        {fwd, right, up, 90},       {fwd, -right, up, -90},
        {fwd, -fwd, up, 180},       {fwd, Vector3(0, 5, 2), up, 0},  // the part along the axis does not count
        {fwd, right + fwd, up, 45}, {fwd, up, up, 0},  // nothing left across the axis: no angle, no NaN
        {fwd, right, -up, -90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DragoMoveInput::AngleAroundAxis(c.a, c.b, c.axis), c.degrees, 1e-3f)
            << c.b.x << "," << c.b.y << "," << c.b.z;
}

TEST_F(DragoMoveInputTest, TwoJumpsBetweenLandingsAndTheThirdPressIsIgnored) {
    ASSERT_TRUE(input->IsGround());
    tap(kJump);
    frames(1);
    EXPECT_TRUE(input->Jump);
    EXPECT_TRUE(drago->jump);
    EXPECT_FALSE(input->twiceJump);
    // An impulse changes velocity by impulse / mass. The tolerance of 0.6 leaves room for gravity
    // acting in the frames already run.
    const float oneJump = input->jumpSpeed / body->mass();
    EXPECT_NEAR(body->velocity().y, oneJump, 0.6f);

    frames(10);
    // The second impulse is added to whatever speed is left, so the check is relative to this
    // value; the factor 0.8 allows for gravity during the frames in between.
    const float before = body->velocity().y;
    tap(kJump);
    frames(1);
    EXPECT_TRUE(input->twiceJump);
    EXPECT_GT(body->velocity().y, before + oneJump * 0.8f) << "the second jump gives the same impulse";
    frames(5);

    frames(5);
    // With no impulse, gravity alone acts and the upward speed must drop below this value.
    const float beforeThird = body->velocity().y;
    tap(kJump);
    frames(1);
    EXPECT_LT(body->velocity().y, beforeThird) << "no impulse for a third press";

    // Four seconds, enough to come down and land. Landing has to clear the input's flags, the
    // dragon's flag and the animator's bool alike.
    frames(240);
    EXPECT_TRUE(input->IsGround());
    EXPECT_FALSE(input->Jump);
    EXPECT_FALSE(input->twiceJump);
    EXPECT_FALSE(drago->jump);
    EXPECT_FALSE(anim->getBool("JumpTwiceEnter"));
    tap(kJump);
    frames(1);
    EXPECT_TRUE(input->Jump) << "landing gives both jumps back";
}

TEST_F(DragoMoveInputTest, TheThirdPressSkipsGlideAndFireButNotAGlideLetGoInIt) {
    // With charges available, a fire press that was let through would show both in attack1 and in
    // the count.
    level->AttackNumber = 2;
    tap(kJump);
    frames(8);
    tap(kJump);
    frames(8);
    // Third press together with a new glide and a fire press: neither acts that frame.
    press(kJump);
    press(kGlide);
    press(kFire);
    frames(1);
    EXPECT_FALSE(drago->fly);
    EXPECT_FALSE(drago->attack1);
    EXPECT_EQ(level->AttackNumber, 2);
    EXPECT_NEAR(gravityY(), DragoMoveInput::kNormalGravity, 0.05f);
    // Glide stays pressed while the other two are let go, so the next frame sees a held button and
    // no new jump press.
    release(kJump);
    release(kFire);
    frames(1);
    EXPECT_TRUE(drago->fly) << "held on, the glide starts the frame after";
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kGlideGravity);

    // A fourth press in the very frame the glide is let go of still gives the gravity back.
    press(kJump);
    release(kGlide);
    frames(1);
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kNormalGravity);
    EXPECT_FALSE(drago->fly);
}

TEST_F(DragoMoveInputTest, GlideOnlyAfterAJumpAndItsReleaseAlwaysRestoresGravity) {
    // The stick is off centre so that the zero written on release differs from the normal value of
    // vertical.
    stick(0.5f, 0);
    press(kGlide);
    frames(5);
    EXPECT_FALSE(drago->fly) << "holding glide on the ground does nothing";
    EXPECT_NE(gravityY(), DragoMoveInput::kGlideGravity);
    release(kGlide);
    frames(1);
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kNormalGravity);
    EXPECT_EQ(drago->vertical, 0) << "the release zeroes vertical for its frame";
    frames(1);
    EXPECT_FLOAT_EQ(drago->vertical, 0.5f);
    stick(0, 0);

    tap(kJump);
    press(kGlide);
    frames(2);
    EXPECT_TRUE(drago->fly);
    // The stick is centred here, so the 1 comes from the glide itself.
    EXPECT_FLOAT_EQ(drago->vertical, 1);
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kGlideGravity);
    frames(240);
    ASSERT_TRUE(input->IsGround());
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kGlideGravity) << "landing with glide held keeps it lowered";
    release(kGlide);
    frames(1);
    EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kNormalGravity);
}

// Each case starts in a running glide and leaves it without letting go of the button, so the
// release cannot be what restores the gravity.
TEST_F(DragoMoveInputTest, EveryWayOutOfAGlideGivesTheGravityBack) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        // As the contact rules and the level controller call them: the flag first.
        {"death",
         [this] {
             GameData::PlayerDead = true;
             input->PlayerDead();
         }},
        {"win",
         [this] {
             GameData::GameEnd = true;
             input->PlayerWin();
         }},
        {"level ended elsewhere", [] { GameData::GameEnd = true; }},
        {"pause", [] { engine::Time::setTimeScale(0); }},
        {"dragon removed", [this] { engine().destroy(dragon); }},
        {"dragon switched off", [this] { dragon->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        tap(kJump);
        press(kGlide);
        frames(3);
        // Proves the glide had begun; without this the later check would pass even if gravity had
        // never changed.
        ASSERT_FLOAT_EQ(gravityY(), DragoMoveInput::kGlideGravity);
        c.leave();
        frames(2);
        EXPECT_FLOAT_EQ(gravityY(), DragoMoveInput::kNormalGravity);
        // Let go only after the check. The time scale is put back as well, since the pause case
        // leaves it at 0 and the next case needs running frames.
        release(kGlide);
        engine::Time::setTimeScale(1);
    }
}

TEST_F(DragoMoveInputTest, FireSpendsOneChargePerBreathOfOneAndAHalfSeconds) {
    tap(kFire);
    frames(1);
    EXPECT_FALSE(drago->attack1) << "no charge, no breath";

    level->AttackNumber = 2;
    // The charges are written straight into the level, so the button is switched on by hand.
    fireButton->setEnabled(true);
    tap(kFire);
    EXPECT_TRUE(drago->attack1);
    EXPECT_TRUE(drago->shift);
    EXPECT_EQ(level->AttackNumber, 1);
    frames(30);
    tap(kFire);
    EXPECT_EQ(level->AttackNumber, 1) << "a press during a breath spends nothing";
    // Each tap takes a frame too: 30 + 55 + 2 = 87 frames, or 1.45 s. Five more make 92, about
    // 1.53 s, just past the end of the window. Had the second press restarted it, attack1 would
    // still be set then.
    frames(55);  // 1.45 s after the first press
    EXPECT_TRUE(drago->attack1) << "and does not restart the window";
    frames(5);
    EXPECT_FALSE(drago->attack1);
    EXPECT_FALSE(drago->shift);

    tap(kFire);
    EXPECT_TRUE(drago->attack1) << "the last charge still breathes";
    EXPECT_EQ(level->AttackNumber, 0);
    EXPECT_FALSE(fireButton->enabled()) << "and the fire button goes";
}

TEST_F(DragoMoveInputTest, TheBreathIsClosedInCodeWhateverTheAnimationDid) {
    struct Case {
        const char* what;
        std::function<void()> end;
        // Death and win must close the breath inside the call, hence 0 frames. The plain window
        // needs time: 30 + 80 frames are over 1.8 s, past the 1.5 s of a breath.
        int framesAfter;
    };
    const Case cases[] = {
        {"window over", [] {}, 80},
        {"death",
         [this] {
             GameData::PlayerDead = true;
             input->PlayerDead();
         },
         0},
        {"win",
         [this] {
             GameData::GameEnd = true;
             input->PlayerWin();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        ASSERT_TRUE(fire->breath());
        level->AttackNumber = 1;
        tap(kFire);
        frames(30);
        ASSERT_EQ(fire->breath()->emissionRate(), DragoFire::kBreathRate) << "the attack animation opened it";
        // The animation leaves its state before its "off" event: only the code can close it.
        anim->play("Empty", 1);
        c.end();
        frames(c.framesAfter);
        EXPECT_EQ(fire->breath()->emissionRate(), 0);
        EXPECT_FALSE(drago->attack1);
    }
}

TEST_F(DragoMoveInputTest, StickGivesTheLargerAxisAndTurnsTheDragonWithoutCoasting) {
    struct Case {
        float x, y, vertical;
    };
    // The value is the larger of the two magnitudes, without a sign: (0.3, -0.8) gives 0.8 and
    // (-1, 0) gives 1.
    for (const Case& c :
         {Case{0.7071f, 0.7071f, 0.7071f}, Case{0.3f, -0.8f, 0.8f}, Case{-1, 0, 1}, Case{0, 0, 0}}) {
        stick(c.x, c.y);
        frames(1);
        EXPECT_FLOAT_EQ(drago->vertical, c.vertical) << c.x << "," << c.y;
    }

    stick(1, 0);
    frames(90);
    // A dot product above 0.98 means within about 11 degrees of +X.
    EXPECT_GT(engine::math::dot(dragon->transform().forward(), Vector3(1, 0, 0)), 0.98f) << "faces the stick";
    EXPECT_NEAR(body->velocity().x, input->walkingSpeed, 0.3f) << "and runs at the walking speed";
    stick(0, 1);
    frames(1);
    // The dragon must be turning before the stick is released, or the zero spin checked next would
    // prove nothing.
    ASSERT_GT(std::abs(body->angularVelocity().y), 0.1f);
    stick(0, 0);
    frames(1);
    // Compared exactly: the spin is set to zero, and mere damping would leave a remainder.
    EXPECT_EQ(body->angularVelocity(), Vector3(0)) << "released: no spin left at all";
    frames(60);
    EXPECT_LT(engine::math::magnitude(body->velocity()), 0.05f) << "the drive brakes to a stop";
}

TEST_F(DragoMoveInputTest, PushingIntoAWallInTheAirDoesNotHoldTheDragonUp) {
    // A tall wall just ahead (+Z) and a stick pushed into it, straight on and at an angle.
    struct Case {
        float x, y;
    };
    // The second direction has length 1 and points 30 degrees to the side of straight ahead.
    for (const Case c : {Case{0, 1}, Case{0.5f, 0.866f}}) {
        SCOPED_TRACE(c.x);
        rebuild();
        // Centred at z = 1.5 and 1 thick, so its near face is at z = 1.
        slab("Wall", {0, 5, 1.5f}, {40, 10, 1});
        stick(c.x, c.y);
        frames(20);
        ASSERT_GT(dragon->transform().position().z, 0.4f) << "walked up to the wall";
        tap(kJump);
        frames(20);
        const float startX = dragon->transform().position().x;
        frames(100);
        EXPECT_TRUE(input->IsGround()) << "slid down the wall to the ground";
        EXPECT_LT(dragon->transform().position().y, 0.1f);
        // Only the angled push has a sideways part that can carry the dragon along the wall.
        if (c.x > 0) {
            EXPECT_GT(dragon->transform().position().x - startX, 1.0f) << "and along it";
        }
    }
}

TEST_F(DragoMoveInputTest, AWalkableRampIsNoWall) {
    // The low end lies 5 * sin 25, about 2.1, below the centre at height 2.1, so the ramp starts
    // at ground level and rises towards +Z.
    slab("Ramp", {0, 2.1f, 5.5f}, {6, 0.2f, 10}, {-25, 0, 0});
    stick(0, 1);
    frames(120);
    EXPECT_GT(dragon->transform().position().y, 1.5f) << "walked up the ramp";
}

TEST_F(DragoMoveInputTest, APauseReadsNoInputAndPilesUpNoForce) {
    // One frame of push from rest, as reference.
    stick(0, 1);
    // The same two single frames follow the pause further down, so both speeds are measured alike.
    frames(1);
    frames(1);
    const float oneFrame = body->velocity().z;
    ASSERT_GT(oneFrame, 0);
    stick(0, 0);
    // Brakes the dragon back to rest, so the second measurement starts as the first did.
    frames(90);

    engine::Time::setTimeScale(0);
    stick(0, 1);
    tap(kJump);
    // If each paused frame added its push, sixty of them would be released in the first step and
    // break the 1.5 limit below.
    frames(60);
    EXPECT_FALSE(input->Jump) << "a press during the pause is not a jump";
    engine::Time::setTimeScale(1);
    frames(1);
    frames(1);
    EXPECT_LT(body->velocity().z, oneFrame * 1.5f) << "the first step after the pause pushes like any other";
}

TEST_F(DragoMoveInputTest, AnEndedLevelOrADeadDragonGetsNoForceNorSpin) {
    // One flag at a time, cleared at the end of its turn, so each is shown to be enough alone.
    for (bool* flag : {&GameData::GameEnd, &GameData::PlayerDead}) {
        *flag = true;
        stick(1, 1);
        frames(20);
        EXPECT_LT(engine::math::magnitude(body->velocity()), 0.05f);
        EXPECT_EQ(body->angularVelocity(), Vector3(0));
        stick(0, 0);
        *flag = false;
    }
}

TEST_F(DragoMoveInputTest, DeathStopsTheDragonOnceAndOnlyDeathExitGetsItUp) {
    stick(0, 1);
    // Gives the dragon speed and a set jump flag, so it shows which of them death clears.
    tap(kJump);
    frames(3);
    GameData::PlayerDead = true;
    input->PlayerDead();
    EXPECT_EQ(body->velocity(), Vector3(0));
    EXPECT_TRUE(input->Jump) << "death leaves the jump flag alone";
    EXPECT_FALSE(input->twiceJump);
    EXPECT_FALSE(drago->jump);
    frames(90);
    EXPECT_EQ(baseState(), "Death");
    // Nothing else leads out of death: a bounce, a jump flag, landing. A bounce taken while
    // lying there is forgotten when the dragon gets up.
    anim->setTrigger("JumpEnter");
    anim->setBool("Jump", true);
    frames(30);
    EXPECT_EQ(baseState(), "Death");

    // The flag is cleared and the stick centred before the revival, so the dragon gets up into
    // Idle rather than a run.
    GameData::PlayerDead = false;
    stick(0, 0);
    input->PlayerRevival();
    frames(90);
    EXPECT_EQ(baseState(), "Idle");
}

TEST_F(DragoMoveInputTest, ReboundBouncesUpIntoTheJump) {
    frames(1);
    input->Rebound();
    frames(1);
    EXPECT_TRUE(input->Jump);
    EXPECT_NEAR(body->velocity().y, input->jumpSpeed / body->mass(), 0.6f);
    frames(5);
    EXPECT_EQ(baseState(), "Jump");
    tap(kJump);
    // The bounce counts as the first jump, so this press is taken as the second.
    EXPECT_TRUE(input->twiceJump) << "after a bounce one more jump is left";
}

}  // namespace
}  // namespace dragon
