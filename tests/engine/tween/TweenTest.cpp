/*
 * Drives tweens frame by frame on a real engine and checks the values they write, when they
 * complete and what ends them early. A test starts tweens through the static Tweens calls, chains
 * options onto them, advances the fixture's engine by a fixed step and then reads the object or
 * the counters its callbacks fill. Because the step adds up exactly, several tests look one frame
 * before the expected end as well as on it. Tweens are addressed either by their object, which
 * covers all of its tweens, or by the id of a single one.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// A power of two, so that frame sums land exactly on durations.
constexpr float kDt = 1.0f / 32;

// Holds a plain colour that colour tweens read and write through the interface, so a test can
// compare it without any rendering.
struct Tint final : Component, ColorTarget {
    Color color{1, 0.5f, 0.25f, 1};
    Color tweenColor() const override { return color; }
    void setTweenColor(const Color& c) override { color = c; }
};

class TweenTest : public testing::Test {
protected:
    void frames(int n) { engine.runFrames(n, kDt); }
    // Rounds to the nearest whole frame: 0.125 seconds are 4 frames.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
    GameObject& object(Vector3 at = {0, 0, 0}) {
        GameObject& g = engine.createObject("Target");
        g.transform().setPosition(at);
        return g;
    }
    Engine engine;
};

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, CompletionFiresOnceOnTheTargetWithTheDefaultCurve) {
    GameObject& go = object();
    int completed = 0;
    Tweens::moveTo(go, {8, 0, 0}, 1).onComplete([&] { ++completed; });

    seconds(0.5f);
    // Out-quad is 1 - (1 - t)^2, so half the time already gives 0.75 of the way, or 6 of 8 units.
    EXPECT_NEAR(go.transform().position().x, 8 * 0.75f, 1e-4f);  // out-quad at one half
    EXPECT_TRUE(Tweens::isTweening(go));
    seconds(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go.transform().position(), Vector3(8, 0, 0));
    EXPECT_FALSE(Tweens::isTweening(go));
    seconds(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CancelledTweensNeverCompleteAndStopWhereTheyAre) {
    GameObject& a = object();
    GameObject& b = object();
    int completedA = 0, completedB = 0;
    Tweens::moveTo(a, {4, 0, 0}, 1).onComplete([&] { ++completedA; });
    Tweens::scaleTo(a, {2, 2, 2}, 1).onComplete([&] { ++completedA; });
    // The id is kept because cancelling by object would not show whether this one tween is still
    // known.
    const TweenId other = Tweens::moveTo(b, {4, 0, 0}, 1).onComplete([&] { ++completedB; }).id();

    seconds(0.25f);
    const Vector3 stoppedAt = a.transform().position();
    // Cancelling by object returns how many tweens were dropped, here the move and the scale. The
    // tween of b has to run on untouched.
    EXPECT_EQ(Tweens::cancel(a), 2);
    EXPECT_FALSE(Tweens::isTweening(a));
    EXPECT_TRUE(Tweens::isTweening(other));
    seconds(1);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(a.transform().position(), stoppedAt);
    EXPECT_EQ(completedB, 1);
    EXPECT_FALSE(Tweens::isTweening(other));
    EXPECT_FALSE(Tweens::cancel(other));  // a finished tween's id is stale
}

TEST_F(TweenTest, DestroyingTheObjectDropsItsTweensQuietly) {
    GameObject& go = object();
    int completed = 0, updates = 0;
    Tweens::moveTo(go, {4, 0, 0}, 0.5f).onComplete([&] { ++completed; });
    Tweens::value(go, 0.0f, 1.0f, 0.5f, [&](float) { ++updates; });
    frames(2);
    const int updatesBefore = updates;
    // This destroy takes effect in the coming frame, not at once, so the value tween still reports
    // one more time. From then on go must not be used.
    engine.destroy(&go);
    seconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(updates, updatesBefore + 1);  // the frame of the destroy itself still ran
    EXPECT_EQ(Tweens::system().activeCount(), 0u);
}

TEST_F(TweenTest, SpeedBasedDurationFollowsFromTheDistance) {
    // The duration is the distance divided by the speed: from 2 to -1 at 6 takes 3 / 6 = 0.5
    // seconds. With no distance it is zero, and the tween completes on its first frame.
    struct Case {
        float from, to, speed, expectedDuration;
    };
    for (const Case c : {Case{2, -1, 6, 0.5f}, Case{0, 8, 4, 2}, Case{1, 1, 5, 0}}) {
        GameObject& go = object({0, c.from, 0});
        bool done = false;
        // The duration of 100 is a decoy: setSpeed has to replace it, or no case would finish in
        // the time allowed.
        Tweens::localMoveY(go, c.to, 100).setSpeed(c.speed).onComplete([&] { done = true; });
        if (c.expectedDuration > 0) {
            // Stops one frame short, so the single frame below must be the one that completes the
            // tween: 15 frames and then 1 for half a second.
            seconds(c.expectedDuration - kDt);
            EXPECT_FALSE(done) << c.from << " to " << c.to;
        }
        frames(1);
        EXPECT_TRUE(done) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(go.transform().localPosition().y, c.to);
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenTheTweenBegins) {
    GameObject& go = object();
    Tweens::localMoveX(go, 10, 0.5f).setDelay(0.25f).setEase(Ease::Linear);
    seconds(0.125f);
    go.transform().setLocalPosition({2, 3, 4});  // moved by something else while waiting
    // These frames use up the rest of the delay exactly, so the object is still where it was put,
    // with no progress made.
    seconds(0.125f);
    EXPECT_EQ(go.transform().localPosition(), Vector3(2, 3, 4));
    seconds(0.25f);
    expectNear(go.transform().localPosition(), {6, 3, 4});  // half way from where it stood, y and z kept
    seconds(0.25f);
    expectNear(go.transform().localPosition(), {10, 3, 4});
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
    GameObject& scaled = object();
    GameObject& unscaled = object();
    bool unscaledDone = false;
    Tweens::moveTo(scaled, {1, 0, 0}, 0.5f);
    Tweens::moveTo(unscaled, {1, 0, 0}, 0.5f).setUnscaled().onComplete([&] { unscaledDone = true; });
    Time::setTimeScale(0);
    // Twice the duration passes while the scale is zero: enough for the unscaled tween to finish,
    // while the scaled one must not move at all.
    seconds(1);
    EXPECT_EQ(scaled.transform().position().x, 0);
    EXPECT_TRUE(Tweens::isTweening(scaled));
    EXPECT_TRUE(unscaledDone);
    Time::setTimeScale(1);
    // The scaled tween still needs its full half second, which shows that none of the held time
    // was counted.
    seconds(0.5f);
    EXPECT_EQ(scaled.transform().position().x, 1);
}

TEST_F(TweenTest, ATweenStartedDuringAFrameCountsFromItsStartLikeADelayedCall) {
    struct Starter final : Behaviour {
        int tweenFrame = -1, invokeFrame = -1;
        void Update() override {
            // Update runs each frame, and a second start would overwrite the recorded frame
            // numbers.
            if (started) return;
            started = true;
            Tweens::moveTo(gameObject(), {1, 0, 0}, 0.25f).onComplete([this] {
                tweenFrame = int(Time::frameCount());
            });
            // Started in the same Update with the same delay, so the two can only end on different
            // frames if they count the starting frame differently.
            engine().invokeFunction([this] { invokeFrame = int(Time::frameCount()); }, 0.25f, this);
        }
        bool started = false;
    };
    frames(3);
    auto& s = object().addComponent<Starter>();
    seconds(1);
    // Both numbers begin at -1, so the comparison below would also pass if neither callback had
    // run. This check rules that out.
    EXPECT_GT(s.tweenFrame, 0);
    EXPECT_EQ(s.tweenFrame, s.invokeFrame);
}

TEST_F(TweenTest, LoopsEndWhereTheirTypeSaysAndCompleteOnce) {
    struct Case {
        LoopType type;
        int loops;
        float end;
    };
    // All cases move by 2 from 0. Restart ends at 2 after any round, Yoyo is back at 0 after an
    // even count and at 2 after an odd one, and Incremental adds the rounds up to 3 * 2 = 6.
    for (const Case c : {Case{LoopType::Restart, 3, 2}, Case{LoopType::Yoyo, 2, 0},
                         Case{LoopType::Yoyo, 3, 2}, Case{LoopType::Incremental, 3, 6}}) {
        GameObject& go = object();
        int completed = 0;
        float lowest = 0;
        Tweens::localMoveX(go, 2, 0.25f).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] {
            ++completed;
        });
        // A round of 0.25 seconds is 8 frames, so 3 loops take 24. The first 23 run here without
        // completing, and the last one follows on its own.
        for (int i = 0; i < 8 * c.loops - 1; ++i) {
            frames(1);
            lowest = std::min(lowest, go.transform().localPosition().x);
        }
        EXPECT_EQ(completed, 0);
        frames(1);
        EXPECT_EQ(completed, 1) << int(c.type);
        EXPECT_FLOAT_EQ(go.transform().localPosition().x, c.end) << int(c.type) << " x" << c.loops;
        // No loop style may swing past the start to the negative side on its way.
        EXPECT_GE(lowest, 0);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepRunning) {
    GameObject& go = object();
    bool completed = false;
    // A loop count of -1 means no end. The 10 seconds below cover 40 rounds without completion.
    Tweens::localMoveZ(go, 1, 0.25f).setLoops(-1, LoopType::Yoyo).onComplete([&] { completed = true; });
    seconds(10);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Tweens::isTweening(go));
}

TEST_F(TweenTest, LocalRotationTurnsTheShortWayToItsEulerTarget) {
    GameObject& go = object();
    go.transform().setLocalEulerAngles({0, 350, 0});
    // The short way from 350 to 30 is 40 degrees forward through 0, so half way is 10. Turning the
    // long way would pass 190 there.
    Tweens::localRotateTo(go, {0, 30, 0}, 0.5f).setEase(Ease::Linear);
    seconds(0.25f);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 10, 1e-2f);
    seconds(0.25f);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 30, 1e-3f);
}

TEST_F(TweenTest, AlphaAndColourReachEveryColourTargetOfTheObject) {
    GameObject& go = object();
    auto& first = go.addComponent<Tint>();
    auto& second = go.addComponent<Tint>();
    // The second target gets a different colour, so the alpha tween is caught if it writes one
    // target's colour to the other.
    second.color = {0, 0, 1, 1};
    Tweens::alphaTo(go, 0, 0.5f).setEase(Ease::Linear);
    seconds(0.25f);
    EXPECT_NEAR(first.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(second.color.a, 0.5f, 1e-5f);
    EXPECT_EQ(second.color.b, 1);  // colour kept, only alpha fades
    seconds(0.25f);
    EXPECT_EQ(first.color, Color(1, 0.5f, 0.25f, 0));

    // The fade left the first colour at (1, 0.5, 0.25, 0), and the new tween starts from there:
    // half way red is 0.5, green 0.75 and alpha 0.5.
    Tweens::colorTo(go, Color(0, 1, 0, 1), 0.5f).setEase(Ease::Linear);
    seconds(0.25f);
    EXPECT_NEAR(first.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(first.color.g, 0.75f, 1e-5f);
    EXPECT_NEAR(first.color.a, 0.5f, 1e-5f);
    seconds(0.25f);
    EXPECT_EQ(second.color, Color(0, 1, 0, 1));
}

TEST_F(TweenTest, ValueTweensReportEachFrameAndEndOnTheTarget) {
    std::vector<float> seen;
    Vector3 lastVector{0};
    // A null target ties the tween to no object. Over 4 frames it reports 12.5, 15, 17.5 and 20,
    // and the longer run below shows that nothing follows the last value.
    Tweens::value(nullptr, 10.0f, 20.0f, 0.125f, [&](float v) { seen.push_back(v); }).setEase(Ease::Linear);
    Tweens::value(nullptr, Vector3(0), Vector3(1, 2, 3), 0.125f, [&](const Vector3& v) { lastVector = v; });
    seconds(0.5f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 12.5f);
    EXPECT_FLOAT_EQ(seen[3], 20);
    EXPECT_EQ(lastVector, Vector3(1, 2, 3));
}

TEST_F(TweenTest, BackCurvesOvershootByTheGivenAmount) {
    GameObject& go = object();
    float highest = 0;
    Tweens::localMoveY(go, 100, 1).setEase(Ease::OutBack).setOvershoot(2);
    // The peak lies at 5/9 of the time, between two frames. The nearest one, frame 18 at 0.5625,
    // is only about 0.01 below the true height of 113.17, well within the tolerance.
    for (int i = 0; i < 32; ++i) {
        frames(1);
        highest = std::max(highest, go.transform().localPosition().y);
    }
    // OutBack peaks at 1 + 4s^3 / (27 (s+1)^2): 1 + 32 / 243 for s = 2.
    EXPECT_NEAR(highest, 100 * (1 + 32.0f / 243), 0.2f);
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, 100);
}

TEST_F(TweenTest, RecordsAreReusedOnceTweensEnd) {
    GameObject& go = object();
    const TweenId first = Tweens::moveTo(go, {1, 0, 0}, kDt).id();
    // The first tween lasts a single frame, so its record is free again before the second one
    // starts.
    frames(2);
    const TweenId second = Tweens::moveTo(go, {2, 0, 0}, 1).id();
    EXPECT_NE(first, second);
    EXPECT_FALSE(Tweens::isTweening(first));
    EXPECT_TRUE(Tweens::isTweening(second));
    // Even if the second tween took over the record, the old id must not reach it: the cancel is
    // refused and the second goes on.
    EXPECT_FALSE(Tweens::cancel(first));
    EXPECT_TRUE(Tweens::isTweening(second));
}

}  // namespace
}  // namespace engine
