/*
 * Drives a player over a small floor with simulated touches and checks the cell it ends on, the
 * log lines it causes and the state it is left in. Touches take one of two ways: `drag` feeds the
 * input source and lets frames carry the touch to the controller, while `readTouch` hands
 * positions straight to `SwipeOrTap` and moves nothing. Steps that need no touch are started by
 * setting `horizontal` and calling `AttemptMove`. The player is made active and given one frame
 * before use, and a test that builds a second floor calls `resetEngine` in between.
 */
#include "TilesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "game/tiles/core/BrixManager.h"

namespace Brix {
namespace {

using engine::Vector2;
using testing_support::TilesTest;

class PlayerControllerTest : public TilesTest {
protected:
    /// A floor of 3 × 3 cells around the origin and the player, started, in the middle.
    BrixPlayerController& playerOnFloor(bool withHub = true) {
        startFloor(withHub);
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) tile(x, z);
        auto& p = character<BrixPlayerController>(0, 0);
        p.activate = true;
        frames(1);
        return p;
    }
    /// A touch from `from` moved to `to` and lifted; frame by frame as a finger does it.
    void drag(Vector2 from, Vector2 to) {
        // A frame runs after each of the three events, so the controller meets begin, move and end
        // separately; at 1/16 s a frame the drag takes 3/16 s.
        auto& input = engine::Input::source();
        input.touchBegin(1, from);
        frames(1);
        input.touchMove(1, to);
        frames(1);
        input.touchEnd(1);
        frames(1);
    }
    /// The step the controller reads from one ended touch, without moving the character.
    std::pair<int, int> readTouch(BrixPlayerController& p, std::vector<Vector2> positions) {
        p.touchPositions = std::move(positions);
        // No expected step contains a 7, so an output that `SwipeOrTap` leaves unwritten fails the
        // comparison instead of passing as a zero.
        int h = 7, v = 7;
        p.SwipeOrTap(h, v);
        return {h, v};
    }
};

TEST_F(PlayerControllerTest, ScreenDirectionsAndDragDistanceComeFromTheCameraAndThePortraitScreen) {
    auto& p = playerOnFloor();
    // A swipe is judged by its projections on these two vectors. The horizontal one points to
    // screen left, so a swipe of (100, 0) projects to -100 on it and still has to give h = 1.
    EXPECT_NEAR(p.verticalVector.x, 0, 1e-4);
    EXPECT_NEAR(p.verticalVector.y, 1, 1e-4);
    EXPECT_NEAR(p.horizontalVector.x, -1, 1e-4);
    EXPECT_NEAR(p.horizontalVector.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(p.dragDistance, 48);  // 2.5 % of 1920
}

struct TouchCase {
    const char* name;
    std::vector<Vector2> positions;
    bool tapToMove;
    bool flipV, flipH;
    int h, v;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class TouchReadingTest : public PlayerControllerTest, public testing::WithParamInterface<TouchCase> {};

TEST_P(TouchReadingTest, AnEndedTouchGivesOneStep) {
    const TouchCase& c = GetParam();
    auto& p = playerOnFloor();
    p.tapToMove = c.tapToMove;
    BrixCharacterController::flipVerticalInput = c.flipV;
    BrixCharacterController::flipHorizontalInput = c.flipH;
    EXPECT_EQ(readTouch(p, c.positions), std::make_pair(c.h, c.v));
}

const Vector2 kAt{500, 900};

// With a drag distance of 48, a move of 48 is a tap and one of 48.5 is a swipe. A tap gives (0,
// -1) whatever the flips say, while a flip negates a swipe. For (-80, 80) both projections are 80,
// and the tie goes to the vertical axis. Without `tapToMove` 6 pixels are enough for a swipe, but
// a touch that did not move is still a tap.
INSTANTIATE_TEST_SUITE_P(
    Touches, TouchReadingTest,
    testing::Values(
        TouchCase{"SwipeRight", {kAt, kAt + Vector2(100, 0)}, true, false, false, 1, 0},
        TouchCase{"SwipeLeft", {kAt, kAt + Vector2(-100, 10)}, true, false, false, -1, 0},
        TouchCase{"SwipeUp", {kAt, kAt + Vector2(10, 100)}, true, false, false, 0, 1},
        TouchCase{"SwipeDown", {kAt, kAt + Vector2(0, -100)}, true, false, false, 0, -1},
        TouchCase{"ExactlyTheThresholdIsATap", {kAt, kAt + Vector2(0, 48)}, true, false, false, 0, -1},
        TouchCase{"JustPastTheThresholdIsASwipe", {kAt, kAt + Vector2(0, 48.5f)}, true, false, false, 0, 1},
        TouchCase{"EqualProjectionsAreVertical", {kAt, kAt + Vector2(-80, 80)}, true, false, false, 0, 1},
        TouchCase{
            "EqualProjectionsDownAreVertical", {kAt, kAt + Vector2(80, -80)}, true, false, false, 0, -1},
        TouchCase{
            "WithoutTapToMoveAShortTouchIsASwipe", {kAt, kAt + Vector2(6, 0)}, false, false, false, 1, 0},
        TouchCase{"OnePositionIsATap", {kAt}, true, false, false, 0, -1},
        TouchCase{"NoPositionIsATap", {}, false, false, false, 0, -1},
        TouchCase{"ATouchThatNeverMovedIsATapEvenWithoutTapToMove", {kAt, kAt}, false, false, false, 0, -1},
        TouchCase{"FlippedTapStillEndsDown", {kAt}, true, true, true, 0, -1},
        TouchCase{"FlippedSwipesAreNegated", {kAt, kAt + Vector2(100, 0)}, true, true, true, -1, 0},
        TouchCase{"FlippedVerticalSwipe", {kAt, kAt + Vector2(0, 100)}, true, true, false, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerControllerTest, ASwipeMakesOneStepInADiscreteStyle) {
    auto& p = playerOnFloor();
    drag({500, 900}, {500, 1100});
    EXPECT_FALSE(p.idle);
    framesUntilIdle(p);
    // Ten frames are 0.625 s, longer than a step of 0.5 s, so a second step from the same swipe
    // would show in the cell.
    frames(10);
    EXPECT_EQ(cellOf(p), std::make_pair(0, 1));
}

TEST_F(PlayerControllerTest, ASwipeDuringAStepIsKeptForAQuarterSecondAfterTheFingerLifts) {
    struct Case {
        float moveTime;
        bool carriedOut;
    };
    // The swipe's finger lifts 3 frames into a step to the right; the step ends 0.25 s later with a
    // step time of 0.5 s, and about 0.375 s later with one of 0.625 s.
    for (const Case c : {Case{0.5f, true}, Case{0.625f, false}}) {
        SCOPED_TRACE(c.moveTime);
        auto& p = playerOnFloor();
        p.moveTime = c.moveTime;
        p.originalMoveTime = c.moveTime;
        p.horizontal = 1;
        p.AttemptMove();
        drag({500, 900}, {500, 1100});  // up, while still stepping right
        framesUntilIdle(p);
        // These 30 frames, about 1.9 s, give a kept swipe time to finish its step from (1, 0) to
        // (1, 1), and would also reveal an expired one that was carried out late.
        frames(30);
        EXPECT_EQ(cellOf(p), c.carriedOut ? std::make_pair(1, 1) : std::make_pair(1, 0));
        resetEngine();
    }
}

TEST_F(PlayerControllerTest, ATouchWhoseBeginningWasNotSeenIsATapNotTheLastSwipeAgain) {
    auto& p = playerOnFloor();
    drag({500, 900}, {700, 900});  // right
    framesUntilIdle(p);
    frames(10);
    ASSERT_EQ(cellOf(p), std::make_pair(1, 0));

    p.activate = false;  // a menu takes the touch's start
    auto& input = engine::Input::source();
    input.touchBegin(2, {500, 900});
    frames(1);
    input.touchMove(2, {300, 900});
    frames(1);
    p.activate = true;
    input.touchEnd(2);
    frames(1);
    // `p` is a plain reference and would dangle if the player fell and was destroyed, so a handle
    // is tested before `p` is read again.
    engine::Handle<engine::GameObject> alive(&p.gameObject());
    framesUntilIdle(p, 20);  // the old swipe would walk off the floor
    ASSERT_TRUE(alive);
    EXPECT_TRUE(p.idle);
    EXPECT_EQ(cellOf(p), std::make_pair(1, -1));
}

TEST_F(PlayerControllerTest, ATapStepsDownTheFloorAndNothingHappensWhilePaused) {
    auto& p = playerOnFloor();
    engine::Time::setTimeScale(0);
    drag({500, 900}, {500, 900});
    frames(10);
    EXPECT_TRUE(p.idle);
    EXPECT_EQ(cellOf(p), std::make_pair(0, 0));
    engine::Time::setTimeScale(1);
    drag({500, 900}, {500, 905});
    framesUntilIdle(p);
    EXPECT_EQ(cellOf(p), std::make_pair(0, -1));
}

TEST_F(PlayerControllerTest, TheGoalEndsTheLevelOnceAndSwitchesThePlayerOff) {
    for (const bool withHub : {true, false}) {
        SCOPED_TRACE(withHub);
        startFloor(withHub);
        tile(0, 0);
        tile(1, 0, "Goal");
        auto& p = character<BrixPlayerController>(0, 0);
        p.activate = true;
        frames(1);
        // Capturing starts after the scene is up, so the counts below cover the step onto the goal
        // and what follows it.
        engine::LogCapture log;
        p.horizontal = 1;
        p.AttemptMove();
        framesUntilIdle(p);
        frames(5);
        EXPECT_FALSE(p.activate);
        int ends = 0;
        for (const auto& l : log.lines()) ends += l.text == "Go to next level";
        EXPECT_EQ(ends, withHub ? 1 : 0);
        EXPECT_EQ(
            log.contains(engine::LogLevel::Warning,
                         "You need the BrixManager object in your scene to trigger the next level function!"),
            !withHub);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), withHub ? 0 : 1);
        resetEngine();
    }
}

TEST_F(PlayerControllerTest, LostLivesAndDeathReachTheHub) {
    auto& p = playerOnFloor();
    p.lives = 2;
    engine::LogCapture log;
    p.LifeLost(1);
    EXPECT_TRUE(p.invincible);
    p.CharacterDead();
    // The second death must add no line, which the exact count of two lines below checks.
    p.CharacterDead();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Player loses a life and now has 1 lives");
    EXPECT_EQ(lines[1].text, "Player Dead");
}

}  // namespace
}  // namespace Brix
