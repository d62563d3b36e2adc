// Fixed steps, delayed calls by name and routines, under changes of the time scale.
#include <gtest/gtest.h>

#include "CoreProbes.h"
#include "engine/core/Log.h"

namespace coretest {
namespace {

using namespace engine;
using Calls = std::vector<std::string>;

// Probes record their calls by name while the tests drive the engine with frames of a chosen
// length and time scale, then compare what ran and in which frame. Three users of the clock are
// covered: fixed steps, delayed calls and routines. The parameterised suites vary delay and scale
// over one scenario, and the single tests cover order within a frame, pausing, cancelling and the
// end of an owner. Frames are mostly 0.1 s long, so a due time can be turned into a frame number
// by hand.
class Timing : public CoreTest {};

// Takes the list by value and filters that copy, which leaves the recorded calls untouched. What
// remains is the lifecycle calls, the delayed calls and the notes, in their order.
Calls withoutFrameCalls(Calls c) {
    std::erase_if(
        c, [](const std::string& s) { return s == "FixedUpdate" || s == "Update" || s == "LateUpdate"; });
    return c;
}

// ---------------------------------------------------------------- fixed steps

struct FixedCase {
    const char* what;
    // Unscaled seconds per frame, before the cap and the time scale are applied.
    float dt;
    int frames;
    float timeScale;
    // FixedUpdate calls expected over all the frames together, not per frame.
    int steps;
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.what; }

class FixedSteps : public Timing, public testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, AsManyAsTheScaledCappedTimeHolds) {
    const FixedCase c = GetParam();
    Probe& p = addProbe("A");
    float seenDelta = -1;
    p.fixedUpdate = [&](Probe&) { seenDelta = Time::deltaTime(); };
    Time::setTimeScale(c.timeScale);
    engine().runFrames(c.frames, c.dt);
    EXPECT_EQ(countOf("A", "FixedUpdate"), c.steps) << c.what;
    // When paused, fixedUpdate never runs and seenDelta keeps its -1, so there is nothing to
    // compare.
    if (c.steps > 0) {
        EXPECT_FLOAT_EQ(seenDelta, 0.02f) << "FixedUpdate sees the fixed step as its delta";
    }
}

// Steps are the capped, scaled time divided by 0.02, with the remainder carried over. One frame of
// 1 s counts as 0.333 s and gives 16 steps, leaving about 0.013 s. Three such frames make 1 s and
// give 16 + 17 + 17 = 50, not the 150 that 3 s would hold.
INSTANTIATE_TEST_SUITE_P(Accumulator, FixedSteps,
                         testing::Values(FixedCase{"one step a frame", 0.02f, 10, 1, 10},
                                         FixedCase{"60 fps for a second", 1 / 60.0f, 60, 1, 50},
                                         FixedCase{"slow frames catch up", 0.05f, 4, 1, 10},
                                         FixedCase{"short frames carry the remainder", 0.01f, 3, 1, 1},
                                         FixedCase{"a long frame counts as a third of a second", 1.0f, 1, 1,
                                                   16},
                                         FixedCase{"the cap leaves no debt behind", 1.0f, 3, 1, 50},
                                         FixedCase{"half speed", 1 / 60.0f, 60, 0.5f, 25},
                                         FixedCase{"double speed", 1 / 60.0f, 30, 2, 50},
                                         FixedCase{"paused", 1 / 60.0f, 60, 0, 0}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "half speed" becomes "halfspeed". Titles must still differ
                             // once their spaces and punctuation are gone.
                             std::string n = info.param.what;
                             std::erase_if(
                                 n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             // The cast above is needed because isalnum is undefined for negative
                             // char values.
                             return n;
                         });

TEST_F(Timing, TimeScaleScalesDeltaAndTimeButNotUnscaledTime) {
    addProbe("A");
    Time::setTimeScale(0.5f);
    engine().runFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5f);
    engine().step(2.0f);
    // 2 s is capped to 1/3 s and then halved to 1/6 s. Scaling first would give 1 s, capped to 1/3
    // s. The unscaled delta below reports the full 2 s, without the cap.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 3.0f) << "a long frame is capped before it is scaled";
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
}

// ---------------------------------------------------------------- delayed calls

struct InvokeCase {
    const char* what;
    // Delay and period are in scaled seconds, so at double speed 0.5 s is over after three frames
    // of 0.1 s.
    float delay;
    float period;  // < 0: once
    float timeScale;
    int frames;  // of 0.1 s
    // Times the operation has run when all frames are over.
    int calls;
};
void PrintTo(const InvokeCase& c, std::ostream* os) { *os << c.what; }

class DelayedCalls : public Timing, public testing::WithParamInterface<InvokeCase> {};

TEST_P(DelayedCalls, RunWhenTheirScaledTimeComes) {
    const InvokeCase c = GetParam();
    Probe& p = addProbe("A");
    Time::setTimeScale(c.timeScale);
    if (c.period < 0)
        p.invoke("Ping", c.delay);
    else
        p.invokeRepeating("Ping", c.delay, c.period);
    engine().runFrames(c.frames, 0.1f);
    EXPECT_EQ(countOf("A", "Ping"), c.calls) << c.what;
}

// Repeats fall due at delay + n * period: 0.2, 0.5 and 0.8 lie within the 1 s played, and 1.1 does
// not. At half speed it takes 20 frames to play the same second. A first delay of 0.05 keeps the
// due times between frames, one for each of the ten.
INSTANTIATE_TEST_SUITE_P(TimeScales, DelayedCalls,
                         testing::Values(InvokeCase{"once, waited out", 0.5f, -1, 1, 10, 1},
                                         InvokeCase{"once, not yet due", 0.5f, -1, 1, 4, 0},
                                         InvokeCase{"once, at double speed", 0.5f, -1, 2, 3, 1},
                                         InvokeCase{"once, at double speed, too early", 0.5f, -1, 2, 2, 0},
                                         InvokeCase{"once, paused", 0.5f, -1, 0, 50, 0},
                                         InvokeCase{"repeating: 0.2, 0.5, 0.8", 0.2f, 0.3f, 1, 10, 3},
                                         InvokeCase{"repeating every frame", 0.05f, 0.1f, 1, 10, 10},
                                         InvokeCase{"repeating at half speed", 0.2f, 0.3f, 0.5f, 20, 3},
                                         InvokeCase{"repeating, paused", 0.1f, 0.1f, 0, 20, 0}));

TEST_F(Timing, APausedDelayedCallResumesWhereItStood) {
    Probe& p = addProbe("A");
    p.invoke("Ping", 0.5f);
    // 0.3 s of the 0.5 s pass here. The twenty paused frames add nothing, so the call is still
    // waiting at 0.4 s and runs at 0.5 s.
    engine().runFrames(3, 0.1f);
    Time::setTimeScale(0);
    engine().runFrames(20, 0.1f);
    Time::setTimeScale(1);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "Ping"), 0);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "Ping"), 1);
}

TEST_F(Timing, IsInvokingAndCancelByNameOrAll) {
    Probe& p = addProbe("A");
    p.invoke("Ping", 0.3f);
    p.invokeRepeating("Tick", 0.1f, 0.1f);
    EXPECT_TRUE(p.isInvoking("Ping"));
    EXPECT_TRUE(p.isInvoking());
    // Hit was not asked for, so a pending call of another name must not count for it.
    EXPECT_FALSE(p.isInvoking("Hit"));

    p.cancelInvoke("Ping");
    EXPECT_FALSE(p.isInvoking("Ping"));
    EXPECT_TRUE(p.isInvoking("Tick"));
    engine().runFrames(5, 0.1f);
    EXPECT_EQ(countOf("A", "Ping"), 0);
    EXPECT_EQ(countOf("A", "Tick"), 5);
    EXPECT_TRUE(p.isInvoking("Tick")) << "a repeating call stays until cancelled";

    // Without a name, whatever is still pending on this behaviour is cancelled.
    p.cancelInvoke();
    EXPECT_FALSE(p.isInvoking());
    engine().runFrames(5, 0.1f);
    EXPECT_EQ(countOf("A", "Tick"), 5);
}

TEST_F(Timing, AOneShotCallIsNoLongerInvokingOnceItRan) {
    Probe& p = addProbe("A");
    p.invoke("Ping", 0.1f);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "Ping"), 1);
    EXPECT_FALSE(p.isInvoking("Ping"));
}

TEST_F(Timing, ACallCanCancelItselfOrInvokeItselfAgain) {
    Probe& p = addProbe("A");
    int ticks = 0;
    // Ping re-arms itself, as game code does with invoke inside the invoked operation.
    Probe& q = addProbe("B");
    q.update = [&](Probe& self) {
        // The count is compared with the last one seen, so each Ping leads to one new invoke, not
        // one in every update that follows. The chain stops at the third.
        if (countOf("B", "Ping") > ticks) {
            ticks = countOf("B", "Ping");
            if (ticks < 3) self.invoke("Ping", 0.1f);
        }
    };
    q.invoke("Ping", 0.1f);
    p.invokeRepeating("Tick", 0.1f, 0.1f);
    p.update = [&](Probe& self) {
        // Update runs before the delayed calls of its frame, so the second Tick is noticed in the
        // next update, just before the third would be due.
        if (countOf("A", "Tick") == 2) self.cancelInvoke("Tick");
    };
    engine().runFrames(10, 0.1f);
    EXPECT_EQ(countOf("A", "Tick"), 2);
    EXPECT_EQ(countOf("B", "Ping"), 3);
}

TEST_F(Timing, ACallMadeAfterOthersEndedKeepsNothingOfThem) {
    Probe& p = addProbe("A");
    p.invokeRepeating("Tick", 0.1f, 0.1f);
    // Given p as its owner, this call is ended by the p.cancelInvoke() below if still pending;
    // here it has already run, at 0.1 s.
    engine().invokeFunction([&] { p.note("fn"); }, 0.1f, &p);
    engine().runFrames(2, 0.1f);
    p.cancelInvoke();
    engine().step(0.1f);  // the ended calls are put away at the end of this frame
    calls().clear();
    int plain = 0;
    engine().invokeFunction([&] { ++plain; }, 0.2f);  // takes the record the repeating call left
    p.invoke("Ping", 0.1f);
    engine().runFrames(10, 0.1f);
    // Neither Tick nor fn may show up: a reused record must not bring back the operation, the
    // function or the owner it held before.
    EXPECT_EQ(withoutFrameCalls(callsOf("A")), (Calls{"Ping"}));
    EXPECT_EQ(plain, 1) << "runs once, though the record it reuses repeated";
}

TEST_F(Timing, RoomTakenForDelayedCallsIsCountedAndChangesNoCall) {
    engine().reserveDelayedCalls(3);
    engine().reserveDelayedCalls(2);
    // Reservations add up, 3 + 2, instead of the largest one winning.
    EXPECT_EQ(engine().reservedDelayedCalls(), 5u);
    Probe& p = addProbe("A");
    engine().step(0.01f);
    calls().clear();
    p.invokeRepeating("Tick", 0.1f, 0.1f);
    p.invoke("Ping", 0.15f);  // due between the first two ticks, run in the frame of the second
    engine().runFrames(3, 0.1f);
    // In the second frame Tick, due at 0.2, comes before Ping, due at 0.15: calls that fall into
    // one frame are not sorted by due time.
    EXPECT_EQ(withoutFrameCalls(callsOf("A")), (Calls{"Tick", "Tick", "Ping", "Tick"}));
    engine().reserveDelayedCalls(-4);
    EXPECT_EQ(engine().reservedDelayedCalls(), 1u);
    engine().reserveDelayedCalls(-3);  // more given back than taken: none left, not a wrapped count
    EXPECT_EQ(engine().reservedDelayedCalls(), 0u);
    EXPECT_TRUE(p.isInvoking("Tick"));
}

TEST_F(Timing, InvokingAnUnknownOperationLogsItsNameAndObject) {
    Probe& p = addProbe("Launcher");
    LogCapture log;
    p.invoke("Fly", 0.1f);
    // No step has run yet, so the unknown name has to be reported by invoke itself, and nothing is
    // left pending.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Fly"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Launcher"));
    EXPECT_FALSE(p.isInvoking());
}

TEST_F(Timing, DelayedCallsEndWithTheirDestroyedOwnerButNotWithADeactivatedOne) {
    Probe& gone = addProbe("Gone");
    Probe& asleep = addProbe("Asleep");
    gone.invoke("Ping", 0.2f);
    asleep.invoke("Ping", 0.2f);
    engine().destroy(&gone.gameObject());
    // Deactivation leaves a delayed call pending, unlike a routine, which ends with it.
    asleep.gameObject().setActive(false);
    engine().runFrames(5, 0.1f);
    EXPECT_EQ(countOf("Gone", "Ping"), 0);
    EXPECT_EQ(countOf("Asleep", "Ping"), 1);
}

// ---------------------------------------------------------------- routines

// Sets a flag when the routine's frame is freed, so a test can tell the routine was ended.
struct FreedFlag {
    bool* flag;
    ~FreedFlag() { *flag = true; }
};

// Notes r0 to r(n-1), one before each wait, and "done" after the last. It therefore takes n frames
// to finish: with n = 2, r0 comes at the start, r1 in the first frame and done in the second. The
// probe is held by reference and must outlive the routine.
Routine frames(Probe& p, int n, bool* freed = nullptr) {
    std::optional<FreedFlag> guard;
    if (freed) guard.emplace(FreedFlag{freed});
    for (int i = 0; i < n; ++i) {
        p.note(std::string("r").append(std::to_string(i)));
        co_await NextFrame{};
    }
    p.note("done");
}

Routine seconds(Probe& p, float s) {
    p.note("wait");
    co_await WaitForSeconds(s);
    p.note("woke");
}

Routine realSeconds(Probe& p, float s) {
    co_await WaitForSecondsRealtime(s);
    p.note("woke");
}

// The flag is taken by reference and read again at each check, so the test can change it between
// frames; it must live as long as the routine does.
Routine until(Probe& p, const bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
    p.note("until");
    co_await WaitWhile([&flag] { return flag; });
    p.note("while");
}

// Mixes a wait of one frame with one of 0.2 s, so its parent is held up for several frames by both
// kinds of wait.
Routine child(Probe& p) {
    p.note("c0");
    co_await NextFrame{};
    p.note("c1");
    co_await WaitForSeconds(0.2f);
    p.note("c2");
}

Routine parent(Probe& p) {
    p.note("p0");
    co_await child(p);
    p.note("p1");
    co_await child(p);
    p.note("p2");
}

// Keeps the notes made by the routines above and drops engine calls and delayed operations. The
// first letter decides for r, p and c, which works because names such as Update and Ping begin
// with a capital. A routine with other notes needs them added to the condition.
Calls routineNotes(std::string_view object) {
    Calls out;
    for (auto& c : callsOf(object))
        if (c[0] == 'r' || c[0] == 'p' || c[0] == 'c' || c == "done" || c == "wait" || c == "woke" ||
            c == "until" || c == "while")
            out.push_back(c);
    return out;
}

TEST_F(Timing, ARoutineRunsToItsFirstWaitAtOnceThenOneStepPerFrame) {
    Probe& p = addProbe("A");
    p.startRoutine(frames(p, 2));
    EXPECT_EQ(routineNotes("A"), (Calls{"r0"}));
    // The routine counts as running while it waits, and drops out of the count in the frame that
    // ends it.
    EXPECT_EQ(engine().runningRoutines(), 1u);
    engine().step(0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"r0", "r1"}));
    engine().step(0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"r0", "r1", "done"}));
    EXPECT_EQ(engine().runningRoutines(), 0u);
}

TEST_F(Timing, ARoutineResumesAfterDelayedCallsAndBeforeLateUpdate) {
    Probe& p = addProbe("A");
    p.invoke("Ping", 0.05f);
    p.startRoutine(frames(p, 1));
    // Forgets r0 and the waking calls, so that the positions below belong to the one frame stepped
    // next.
    calls().clear();
    engine().step(0.1f);
    const Calls seen = callsOf("A");
    // Position of the first such call; a name that was not recorded gives the length of the list.
    auto at = [&](const char* c) { return std::find(seen.begin(), seen.end(), c) - seen.begin(); };
    EXPECT_LT(at("Update"), at("Ping"));
    EXPECT_LT(at("Ping"), at("done"));
    EXPECT_LT(at("done"), at("LateUpdate"));
}

struct WaitCase {
    const char* what;
    float seconds;
    float timeScale;
    int resumeFrame;  // of 0.1 s; 0: not within 50 frames
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }

class WaitSeconds : public Timing, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSeconds, ResumesOnTheFrameItsScaledTimeIsReached) {
    const WaitCase c = GetParam();
    Probe& p = addProbe("A");
    Time::setTimeScale(c.timeScale);
    p.startRoutine(seconds(p, c.seconds));
    int resumed = 0;
    // Stops at the first frame that resumes the routine. If none of the fifty does, resumed stays
    // 0, which is what the paused case expects.
    for (int frame = 1; frame <= 50 && !resumed; ++frame) {
        engine().step(0.1f);
        if (countOf("A", "woke")) resumed = frame;
    }
    EXPECT_EQ(resumed, c.resumeFrame) << c.what;
}

// At double speed the scaled time reads 0.2, 0.4, 0.6, so a wait of 0.5 s ends in frame 3, the
// first one at or past it. A wait of zero seconds still gives up the current frame.
INSTANTIATE_TEST_SUITE_P(TimeScales, WaitSeconds,
                         testing::Values(WaitCase{"normal speed", 0.5f, 1, 5},
                                         WaitCase{"half speed", 0.5f, 0.5f, 10},
                                         WaitCase{"double speed", 0.5f, 2, 3}, WaitCase{"paused", 0.5f, 0, 0},
                                         WaitCase{"zero seconds wait for the next frame", 0.0f, 1, 1}));

TEST_F(Timing, AWaitStandsStillWhilePausedAndGoesOnAfter) {
    Probe& p = addProbe("A");
    p.startRoutine(seconds(p, 0.5f));
    // 0.3 s of the wait pass before the pause; afterwards it needs 0.2 s more, which is two
    // frames.
    engine().runFrames(3, 0.1f);
    Time::setTimeScale(0);
    engine().runFrames(30, 0.1f);
    EXPECT_EQ(countOf("A", "woke"), 0);
    Time::setTimeScale(1);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "woke"), 0);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "woke"), 1);
}

TEST_F(Timing, ARealtimeWaitIgnoresThePause) {
    Probe& p = addProbe("A");
    Time::setTimeScale(0);
    p.startRoutine(realSeconds(p, 0.5f));
    // Four frames give 0.4 s of real time, and the fifth reaches 0.5 s although scaled time has
    // not moved.
    engine().runFrames(4, 0.1f);
    EXPECT_EQ(countOf("A", "woke"), 0);
    engine().step(0.1f);
    EXPECT_EQ(countOf("A", "woke"), 1);
}

TEST_F(Timing, WaitUntilAndWaitWhileResumeOnTheFirstFrameTheConditionAllows) {
    Probe& p = addProbe("A");
    bool flag = false;
    p.startRoutine(until(p, flag));
    engine().runFrames(3, 0.1f);
    EXPECT_EQ(routineNotes("A"), Calls{});
    flag = true;
    engine().step(0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"until"}));
    // The flag is still true, so WaitWhile holds the routine for these frames; it passes only once
    // the flag drops.
    engine().runFrames(3, 0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"until"}));
    flag = false;
    engine().step(0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"until", "while"}));
}

TEST_F(Timing, AnAwaitedRoutineRunsToItsEndBeforeItsCallerGoesOn) {
    Probe& p = addProbe("A");
    p.startRoutine(parent(p));
    EXPECT_EQ(routineNotes("A"), (Calls{"p0", "c0"}));
    engine().step(0.1f);  // t 0.1
    EXPECT_EQ(routineNotes("A"), (Calls{"p0", "c0", "c1"}));
    engine().step(0.1f);  // t 0.2: the 0.2 s wait began at 0.1
    EXPECT_EQ(routineNotes("A").size(), 3u);
    engine().step(0.1f);  // t 0.3
    // When the child ends, its parent goes on in the same frame, and the second child runs to its
    // own first wait there too. Hence c2, p1 and c0 arrive together.
    EXPECT_EQ(routineNotes("A"), (Calls{"p0", "c0", "c1", "c2", "p1", "c0"}));
    // Second child: c1 at 0.4, then c2 and p2 at 0.6. The fourth frame has nothing left to run.
    engine().runFrames(4, 0.1f);
    EXPECT_EQ(routineNotes("A"), (Calls{"p0", "c0", "c1", "c2", "p1", "c0", "c1", "c2", "p2"}));
    EXPECT_EQ(engine().runningRoutines(), 0u);
}

TEST_F(Timing, StopOneRoutineOrAllOfAnOwner) {
    Probe& p = addProbe("A");
    Probe& q = addProbe("B");
    bool firstFreed = false;
    const RoutineId first = p.startRoutine(frames(p, 100, &firstFreed));
    p.startRoutine(frames(p, 100));
    q.startRoutine(frames(q, 100));
    engine().step(0.1f);
    p.stopRoutine(first);
    engine().step(0.1f);
    EXPECT_TRUE(firstFreed);
    EXPECT_EQ(engine().runningRoutines(), 2u);

    p.stopAllRoutines();
    const size_t before = callsOf("A").size();
    engine().runFrames(3, 0.1f);
    EXPECT_EQ(engine().runningRoutines(), 1u) << "B's routine is not A's to stop";
    // Both of A's routines reached r1, but the first was stopped before the next frame, so r2 was
    // noted once, by the second alone.
    EXPECT_EQ(countOf("A", "r2"), 1);
    EXPECT_EQ(countOf("A", "r3"), 0);
    EXPECT_GT(callsOf("A").size(), before) << "A itself still updates";
}

TEST_F(Timing, RoutinesEndWithTheirDestroyedOrDeactivatedOwner) {
    Probe& gone = addProbe("Gone");
    Probe& asleep = addProbe("Asleep");
    Probe& disabled = addProbe("Disabled");
    bool goneFreed = false, asleepFreed = false;
    gone.startRoutine(frames(gone, 100, &goneFreed));
    asleep.startRoutine(frames(asleep, 100, &asleepFreed));
    disabled.startRoutine(frames(disabled, 5));
    engine().step(0.1f);
    engine().destroy(&gone.gameObject());
    asleep.gameObject().setActive(false);
    disabled.setEnabled(false);
    engine().runFrames(2, 0.1f);
    asleep.gameObject().setActive(true);
    // Enough frames for the disabled probe's routine to finish its five waits, and for Asleep to
    // note r2 if its routine had come back.
    engine().runFrames(10, 0.1f);
    EXPECT_TRUE(goneFreed);
    EXPECT_TRUE(asleepFreed);
    EXPECT_EQ(countOf("Asleep", "r2"), 0) << "reactivation does not bring a routine back";
    EXPECT_EQ(countOf("Disabled", "done"), 1)
        << "a disabled behaviour's routines go on while its object is active";
    EXPECT_EQ(engine().runningRoutines(), 0u);
}

TEST_F(Timing, ARoutineCannotStartOnAnInactiveObject) {
    Probe& p = addProbe("A");
    p.gameObject().setActive(false);
    LogCapture log;
    // Calling frames() only creates the routine. A refused start returns an id that tests false
    // and does not even run the part before the first wait, so r0 is missing as well.
    EXPECT_FALSE(p.startRoutine(frames(p, 3)));
    engine().runFrames(2);
    EXPECT_TRUE(routineNotes("A").empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "'A' is inactive"));
}

}  // namespace
}  // namespace coretest
