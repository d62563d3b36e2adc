// The animator's state machine: triggers, conditions, exit times, Any State, blends, play and
// the parameters' error handling, on the test character of assets/anim/test/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AnimTestKit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine::animtest {
namespace {

using testing::ElementsAre;

// A pending trigger can be read with getBool, which is how these tests see whether it has been
// consumed.
TEST(AnimatorTriggers, ATriggerTakesOneTransitionOnceAndIsConsumed) {
    Rig r;
    r.anim->setTrigger("Jump");
    EXPECT_TRUE(r.anim->getBool("Jump"));
    r.frames(1);
    EXPECT_EQ(r.currentName(), "Jump");
    EXPECT_FALSE(r.anim->getBool("Jump")) << "taking the transition consumes the trigger";

    // Counts changes from another state into Jump and starts at 1 for the entry above. The 60
    // frames are 3 s while the jump takes about 0.5 s, so a trigger left standing would have time
    // to start a second one.
    int jumpsEntered = 1;
    std::string previous = "Jump";
    for (int i = 0; i < 60; ++i) {
        r.frames(1);
        const std::string now = r.currentName();
        if (now == "Jump" && previous != "Jump") ++jumpsEntered;
        previous = now;
    }
    EXPECT_EQ(jumpsEntered, 1);
    EXPECT_EQ(r.currentName(), "Idle") << "the jump returns by its exit time";
}

TEST(AnimatorTriggers, ATriggerStaysSetUntilATransitionUsesItOrItIsReset) {
    Rig r;
    r.anim->setTrigger("Jump");
    r.frames(1);
    ASSERT_EQ(r.currentName(), "Jump");

    // Jump has no transition on its own trigger: set again, it waits for the way back to Idle.
    r.anim->setTrigger("Jump");
    // 0.15 s at speed 2 brings Jump to about 0.3, well before its end, so staying in Jump is due
    // to the missing transition.
    r.frames(3);
    EXPECT_EQ(r.currentName(), "Jump");
    EXPECT_TRUE(r.anim->getBool("Jump"));
    // Stops at the first frame that no longer reports Jump. The waiting trigger is used one frame
    // later, which is why another frame follows before the check.
    int guard = 0;
    while (r.currentName() == "Jump" && ++guard < 100) r.frames(1);
    r.frames(1);
    EXPECT_EQ(r.currentName(), "Jump") << "Idle takes the waiting trigger";
    EXPECT_FALSE(r.anim->getBool("Jump"));

    Rig reset;
    reset.anim->setTrigger("Jump");
    // Set and withdrawn before any update, so no transition ever sees the trigger.
    reset.anim->resetTrigger("Jump");
    reset.frames(5);
    EXPECT_EQ(reset.currentName(), "Idle");
}

TEST(AnimatorStateInfo, ReportsNameTagLengthAndNormalisedTime) {
    struct Case {
        const char* state;
        std::function<void(Rig&)> enter;
        const char* tag;
        float length;
        bool loop;
        float speed;
        float multiplier;
        float perSecond;  // normalised time gained per second
    };
    // The gain per second is speed * multiplier / length. Jump has 2 * 1 / 1 = 2, Walk 1 * 0.5 /
    // 0.5 = 1 and Die 1 * 1 / 0.5 = 2. A new row must keep to this.
    const Case cases[] = {
        {"Idle", [](Rig&) {}, "Locomotion", 1, true, 1, 1, 1},
        {"Jump", [](Rig& r) { r.anim->setTrigger("Jump"); }, "Jump", 1, false, 2, 1, 2},
        {"Walk",
         [](Rig& r) {
             // This parameter drives Walk's speed multiplier. Its default is 1, so a different
             // value is needed to show that the multiplier is really read.
             r.anim->setFloat("Speed", 0.5f);
             r.anim->setBool("Walk", true);
         },
         "Locomotion", 0.5f, true, 1, 0.5f, 1},
        {"Die", [](Rig& r) { r.anim->setTrigger("Die"); }, "Dead", 0.5f, false, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Rig r;
        c.enter(r);
        // Waits for the blend to end as well, because until then the current state is the one
        // being left. The guard gives up after 49 frames, and the name check below then fails.
        int guard = 0;
        while ((r.currentName() != c.state || r.anim->isInTransition(0)) && ++guard < 50) r.frames(1);
        // The states are reached after different numbers of frames, so the gain over four frames
        // is compared and not the absolute time.
        const AnimatorStateInfo before = r.current();
        r.frames(4);
        const AnimatorStateInfo info = r.current();
        EXPECT_TRUE(info.isName(c.state));
        // A state answers to its short name and to its name with the layer in front. The layer's
        // name alone is no match.
        EXPECT_TRUE(info.isName(std::string("Base.") + c.state));
        EXPECT_FALSE(info.isName("Base"));
        EXPECT_EQ(info.shortNameHash, Animator::stringToHash(c.state));
        EXPECT_EQ(info.fullPathHash, Animator::stringToHash(std::string("Base.") + c.state));
        EXPECT_TRUE(info.isTag(c.tag));
        // Picks a tag that differs from the expected one: the row tagged "Jump" is asked for
        // "Locomotion", the others for "Jump".
        EXPECT_FALSE(info.isTag(std::string(c.tag) == "Jump" ? "Locomotion" : "Jump"));
        EXPECT_FLOAT_EQ(info.length, c.length);
        EXPECT_EQ(info.loop, c.loop);
        EXPECT_FLOAT_EQ(info.speed, c.speed);
        EXPECT_FLOAT_EQ(info.speedMultiplier, c.multiplier);
        EXPECT_NEAR(info.normalizedTime - before.normalizedTime, 4 * Rig::kDt * c.perSecond, 1e-4);
    }

    // Whole loops count in the normalised time.
    Rig r;
    // 2.5 s of a one-second loop must read 2.5 and not 0.5. The tolerance is wider than above
    // because 50 float steps are summed.
    r.frames(50);
    EXPECT_NEAR(r.current().normalizedTime, 50 * Rig::kDt, 1e-3);
    const auto clips = r.anim->getCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "bob");
    EXPECT_FLOAT_EQ(clips[0].length, 1);
}

// Builds a controller with states A and B and one transition between them that has an exit time.
// With the flag set, the bool "Go" must be true as well; without it the exit time alone decides.
// Neither state names a clip, and the test using this counts A's normalised time in plain seconds.
std::string exitTimeController(bool loop, float exitTime, bool withCondition) {
    return R"({"parameters": [{"name": "Go", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "A", "loop": )" +
           std::string(loop ? "true" : "false") + R"(}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": )" +
           std::to_string(exitTime) +
           (withCondition ? R"(, "conditions": [{"parameter": "Go", "mode": "If"}])" : "") + "}]}]}";
}

TEST(AnimatorExitTime, LeavesAtTheExitPointOrWhenTheConditionArrivesAfterIt) {
    struct Case {
        const char* what;
        bool loop;
        float exitTime;
        float goAt;    // normalised time at which the condition becomes true; < 0: no condition
        float leaves;  // normalised time of the state when it is left
    };
    // For a looping state the exit point comes round in each loop. At 1.2 the fraction 0.2 lies
    // before 0.5, so the condition waits until 1.5; at 0.7 the point has been passed and the state
    // is left at once. An exit time above 1, such as 1.5, counts whole loops too.
    const Case cases[] = {
        {"end of a clip that does not loop", false, 1.0f, -1, 1.0f},
        {"early exit point", false, 0.3f, -1, 0.3f},
        {"exit point inside the first loop", true, 0.5f, -1, 0.5f},
        {"exit after one and a half loops", true, 1.5f, -1, 1.5f},
        {"condition late in the loop: at once", true, 0.5f, 0.7f, 0.7f},
        {"condition early in a later loop: waits for that loop's exit point", true, 0.5f, 1.2f, 1.5f},
        {"condition after the exit time of a clip that does not loop", false, 0.5f, 1.3f, 1.3f},
    };
    constexpr float dt = 0.04f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r("");
        // A negative goAt builds the transition without a condition, matching the loop below,
        // which then never sets "Go".
        r.anim->setController(controllerFrom(exitTimeController(c.loop, c.exitTime, c.goAt >= 0)));
        r.frames(1);
        float leftAt = -1;
        for (int i = 0; i < 200 && leftAt < 0; ++i) {
            // The time has to be read before the frame, since afterwards the current state may
            // already be B. The moment of leaving is then this time plus dt. If A is never left,
            // leftAt stays at -1 and the lower bound fails.
            const float before = r.current().normalizedTime;
            if (c.goAt >= 0 && before >= c.goAt) r.anim->setBool("Go", true);
            r.frames(1, dt);
            if (r.currentName() == "B") leftAt = before + dt;
        }
        EXPECT_GE(leftAt, c.leaves - 1e-4f);
        // One dt covers the step that passes the exit point, the second the delay in setting "Go".
        // For 0.7 the flag is set when 0.72 is read and A is left at 0.76, under the limit of
        // 0.78. The exit point 0.3 is met at 0.32.
        EXPECT_LT(leftAt, c.leaves + 2 * dt);
    }
}

TEST(AnimatorAnyState, LeavesEveryStateButRestartsItselfOnlyWhenAllowed) {
    const std::pair<const char*, std::function<void(Rig&)>> starts[] = {
        {"Idle", [](Rig&) {}},
        {"Walk", [](Rig& r) { r.anim->setBool("Walk", true); }},
        {"Jump", [](Rig& r) { r.anim->setTrigger("Jump"); }},
    };
    // Each start state is reached fully, with its blend over, because a running blend would hold
    // the Any State transition back.
    for (const auto& [state, enter] : starts) {
        SCOPED_TRACE(state);
        Rig r;
        enter(r);
        int guard = 0;
        while ((r.currentName() != state || r.anim->isInTransition(0)) && ++guard < 50) r.frames(1);
        r.anim->setTrigger("Die");
        r.frames(1);
        EXPECT_EQ(r.currentName(), "Die");

        // Not to itself: the death plays on and the second trigger waits.
        r.frames(2);
        // If the second trigger restarted Die, its time would drop below this value. The trigger
        // must also still be set afterwards, as nothing has used it.
        const float before = r.current().normalizedTime;
        r.anim->setTrigger("Die");
        r.frames(2);
        EXPECT_EQ(r.currentName(), "Die");
        EXPECT_GT(r.current().normalizedTime, before);
        EXPECT_TRUE(r.anim->getBool("Die"));
    }

    Rig r("");
    r.anim->setController(controllerFrom(R"({"parameters": [{"name": "Hit", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Hurt"}], "transitions": [
          {"from": "Any State", "to": "Hurt", "canTransitionToSelf": true,
           "conditions": [{"parameter": "Hit", "mode": "If"}]}]}]})"));
    r.frames(1);
    r.anim->setTrigger("Hit");
    // Six frames are 0.3 s. The state must have moved well past 0.2 before the second hit, or a
    // restart at 0 could not be told from carrying on.
    r.frames(6);
    ASSERT_EQ(r.currentName(), "Hurt");
    ASSERT_GT(r.current().normalizedTime, 0.2f);
    r.anim->setTrigger("Hit");
    r.frames(1);
    EXPECT_EQ(r.currentName(), "Hurt");
    EXPECT_LT(r.current().normalizedTime, 0.01f) << "a hit while hurt starts the state again";
    EXPECT_FALSE(r.anim->getBool("Hit"));
}

TEST(AnimatorAnyState, WaitsForARunningBlendToEnd) {
    Rig r;
    r.anim->setBool("Walk", true);
    // Two frames lie inside the 0.25 s blend, which takes five.
    r.frames(2);
    ASSERT_TRUE(r.anim->isInTransition(0));
    r.anim->setTrigger("Die");
    r.frames(1);
    // The target of the blend is unchanged although the trigger is set, and the trigger is kept
    // and not dropped: Die follows one frame after the loop has seen the blend end.
    EXPECT_TRUE(r.next().isName("Walk"));
    int guard = 0;
    while (r.anim->isInTransition(0) && ++guard < 20) r.frames(1);
    r.frames(1);
    EXPECT_EQ(r.currentName(), "Die");
}

TEST(AnimatorBlend, BothStatesAreReportedAndThePoseIsMixed) {
    Rig r;
    r.frames(6);  // Idle has raised the body a little
    r.anim->setBool("Walk", true);
    // This frame starts the blend at 0. The two frames after it bring it to 2 * 0.05 / 0.25 = 0.4,
    // which is the weight of Walk, while Idle keeps 0.6.
    r.frames(1);
    ASSERT_TRUE(r.anim->isInTransition(0));
    EXPECT_TRUE(r.current().isName("Idle"));
    EXPECT_TRUE(r.next().isName("Walk"));
    EXPECT_TRUE(r.next().isTag("Locomotion"));

    r.frames(2);
    const AnimatorTransitionInfo t = r.anim->getAnimatorTransitionInfo(0);
    EXPECT_NEAR(t.normalizedTime, 2 * Rig::kDt / 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(t.duration, 0.25f);
    EXPECT_FALSE(t.anyState);
    const float w = t.normalizedTime;

    // The body is Idle's alone (rising 1 per second): it fades towards its rest height.
    const float idleT = r.current().normalizedTime;
    // Taking off the whole loops gives the height Idle alone would set. With Idle at 0.45 and a
    // weight of 0.4, the body stands at 0.45 * 0.6 = 0.27.
    EXPECT_NEAR(r.body->localPosition().y, (idleT - std::floor(idleT)) * (1 - w), 1e-4);
    // The arm is Walk's alone (40 degrees in its first quarter second): it fades in from rest.
    const float walkSeconds = r.next().normalizedTime * 0.5f;
    // The formula below covers the rising part of the swing, so the check must fall within the
    // first quarter second. After 0.1 s of Walk the arm would be at 16 degrees, and a weight of
    // 0.4 leaves 6.4.
    ASSERT_LT(walkSeconds, 0.25f);
    EXPECT_NEAR(degreesBetween(r.arm->localRotation(), identityRotation()), w * 40 * walkSeconds / 0.25f,
                0.05f);

    const auto from = r.anim->getCurrentAnimatorClipInfo(0);
    const auto to = r.anim->getNextAnimatorClipInfo(0);
    ASSERT_EQ(from.size(), 1u);
    ASSERT_EQ(to.size(), 1u);
    EXPECT_EQ(from[0].name, "bob");
    EXPECT_EQ(to[0].name, "swing");
    // The weights of the two clips follow the blend and always have to add up to 1, the incoming
    // one being the blend's own progress.
    EXPECT_NEAR(from[0].weight + to[0].weight, 1, 1e-6);
    EXPECT_NEAR(to[0].weight, w, 1e-6);

    // Three more frames take the blend from 0.4 to 1. Walk is now the current state, and the next
    // state reads as empty: hash 0, no match for a name and no clips.
    r.frames(3);
    EXPECT_FALSE(r.anim->isInTransition(0));
    EXPECT_TRUE(r.current().isName("Walk"));
    EXPECT_FALSE(r.next().isName("Walk"));
    EXPECT_EQ(r.next().shortNameHash, 0);
    EXPECT_TRUE(r.anim->getNextAnimatorClipInfo(0).empty());
    // The blend's end and the return to rest are checked one frame apart, so that a frame with
    // Walk alone has been posed.
    r.frames(1);
    EXPECT_EQ(r.body->localPosition(), Vector3(0)) << "a part no state animates goes back to its rest pose";
}

TEST(AnimatorConditions, EachModeComparesItsParameter) {
    struct Case {
        const char* conditions;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // Greater and Less are strict: exactly 0.5 satisfies neither. IfNot holds without any write
    // because a bool starts out false here. Several conditions must all hold, so b alone does not
    // move the state while i is still 0.
    const Case cases[] = {
        {R"([{"parameter": "f", "mode": "Greater", "threshold": 0.5}])",
         [](Animator& a) { a.setFloat("f", 0.5f); }, false},
        {R"([{"parameter": "f", "mode": "Greater", "threshold": 0.5}])",
         [](Animator& a) { a.setFloat("f", 0.51f); }, true},
        {R"([{"parameter": "f", "mode": "Less", "threshold": 0.5}])",
         [](Animator& a) { a.setFloat("f", 0.49f); }, true},
        {R"([{"parameter": "f", "mode": "Less", "threshold": 0.5}])",
         [](Animator& a) { a.setFloat("f", 0.5f); }, false},
        {R"([{"parameter": "i", "mode": "Equals", "threshold": 2}])",
         [](Animator& a) { a.setInteger("i", 2); }, true},
        {R"([{"parameter": "i", "mode": "Equals", "threshold": 2}])",
         [](Animator& a) { a.setInteger("i", 3); }, false},
        {R"([{"parameter": "i", "mode": "NotEqual", "threshold": 2}])",
         [](Animator& a) { a.setInteger("i", 3); }, true},
        {R"([{"parameter": "i", "mode": "NotEqual", "threshold": 2}])",
         [](Animator& a) { a.setInteger("i", 2); }, false},
        {R"([{"parameter": "i", "mode": "Greater", "threshold": 1}])",
         [](Animator& a) { a.setInteger("i", 2); }, true},
        {R"([{"parameter": "b", "mode": "If"}])", [](Animator& a) { a.setBool("b", true); }, true},
        {R"([{"parameter": "b", "mode": "If"}])", [](Animator&) {}, false},
        {R"([{"parameter": "b", "mode": "IfNot"}])", [](Animator&) {}, true},
        {R"([{"parameter": "b", "mode": "IfNot"}])", [](Animator& a) { a.setBool("b", true); }, false},
        {R"([{"parameter": "t", "mode": "If"}])", [](Animator& a) { a.setTrigger("t"); }, true},
        {R"([{"parameter": "t", "mode": "If"}])", [](Animator&) {}, false},
        {R"([{"parameter": "b", "mode": "If"}, {"parameter": "i", "mode": "Greater", "threshold": 1}])",
         [](Animator& a) { a.setBool("b", true); }, false},
        {R"([{"parameter": "b", "mode": "If"}, {"parameter": "i", "mode": "Greater", "threshold": 1}])",
         [](Animator& a) {
             a.setBool("b", true);
             a.setInteger("i", 5);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        Rig r("");
        // One parameter of each type is declared, so a row can name any of them. The row's text is
        // pasted in as the transition's condition list and must be a complete JSON array.
        r.anim->setController(controllerFrom(std::string(R"({"parameters": [
            {"name": "f", "type": "float"}, {"name": "i", "type": "int"},
            {"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"}],
          "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": )") +
                                             c.conditions + "}]}]}"));
        // Values are written before the first frame, so a transition that is possible has both
        // frames to happen.
        c.set(*r.anim);
        r.frames(2);
        EXPECT_EQ(r.currentName(), c.moves ? "B" : "A");
    }
}

TEST(AnimatorParameters, DefaultsIdsAndUnknownNames) {
    Rig r;
    EXPECT_FLOAT_EQ(r.anim->getFloat("Speed"), 1);
    EXPECT_EQ(r.anim->getInteger("Gait"), 0);
    EXPECT_EQ(r.anim->parameterCount(), 5);

    // By id, hashed once.
    constexpr int walkId = Animator::stringToHash("Walk");
    r.anim->setBool(walkId, true);
    EXPECT_TRUE(r.anim->getBool("Walk"));
    r.anim->setInteger(Animator::stringToHash("Gait"), 3);
    EXPECT_EQ(r.anim->getInteger("Gait"), 3);
    EXPECT_TRUE(r.anim->hasParameter(walkId));
    // Hashes tell upper and lower case apart, so "walk" is not the declared "Walk".
    EXPECT_FALSE(r.anim->hasParameter(Animator::stringToHash("walk")));

    LogCapture log;
    // Nine accesses through three different calls may produce a single warning: it is given once
    // per name, not per call. An unknown bool reads as false.
    for (int i = 0; i < 3; ++i) {
        r.anim->setBool("Fly", true);
        r.anim->setTrigger("Fly");
        EXPECT_FALSE(r.anim->getBool("Fly"));
    }
    r.anim->setFloat("Walk", 2.0f);  // a bool, not a float
    // From an id alone the name cannot be recovered, so the warning is expected to contain the
    // number.
    r.anim->setTrigger(Animator::stringToHash("Nowhere"));
    r.frames(2);
    int flyWarnings = 0;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Warning && line.text.find("'Fly'") != std::string::npos) ++flyWarnings;
    EXPECT_EQ(flyWarnings, 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Walk' is a bool"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, std::to_string(Animator::stringToHash("Nowhere"))));
    // The message has to name the object, since many animators may share the same parameter names.
    EXPECT_TRUE(log.contains("Hero"));
    // Walk was set to true by id above, so a write of 2.0 that slipped through or a reset would
    // both be worth noticing here.
    EXPECT_TRUE(r.anim->getBool("Walk")) << "the wrongly typed write changed nothing";
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST(AnimatorPlay, JumpsOrBlendsToAStateAtTheNextUpdate) {
    Rig r;
    r.anim->play("Jump");
    EXPECT_TRUE(r.current().isName("Idle")) << "applied at the next update";
    r.frames(1);
    EXPECT_TRUE(r.current().isName("Jump"));
    // The frame that applies the call shows the state at its starting point; time is added from
    // the following frame on.
    EXPECT_FLOAT_EQ(r.current().normalizedTime, 0);

    // At a chosen point: the fall clip half way is a quarter turn's half.
    r.anim->play("Die", 0, 0.5f);
    r.frames(1);
    EXPECT_TRUE(r.current().isName("Die"));
    EXPECT_FLOAT_EQ(r.current().normalizedTime, 0.5f);
    EXPECT_NEAR(degreesBetween(r.body->localRotation(), identityRotation()), 45, 0.01);

    // Playing the state that already plays leaves it alone; a time restarts it there.
    r.frames(2);
    const float before = r.current().normalizedTime;
    r.anim->play("Die");
    r.frames(1);
    EXPECT_GT(r.current().normalizedTime, before);
    // Unlike the call without a time, an explicit 0 is a request to restart, even though Die is
    // already playing. This call also goes by id.
    r.anim->play(Animator::stringToHash("Die"), 0, 0.0f);
    r.frames(1);
    EXPECT_FLOAT_EQ(r.current().normalizedTime, 0);

    r.anim->crossFade("Idle", 0.2f);
    r.frames(1);
    EXPECT_TRUE(r.anim->isInTransition(0));
    EXPECT_TRUE(r.next().isName("Idle"));
    EXPECT_FLOAT_EQ(r.anim->getAnimatorTransitionInfo(0).duration, 0.2f);
    // 0.2 s are four frames, so five are enough to finish the blend.
    r.frames(5);
    EXPECT_FALSE(r.anim->isInTransition(0));
    EXPECT_TRUE(r.current().isName("Idle"));

    LogCapture log;
    // An unknown name is reported when it is played, and the running state stays as it was.
    r.anim->play("Swim");
    r.frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no state 'Swim'"));
    EXPECT_TRUE(r.current().isName("Idle"));
}

TEST(AnimatorFrame, ParametersWrittenInUpdateAreSeenByLateUpdateOfTheSameFrame) {
    // Writes the trigger in Update and reads the state in LateUpdate. The animator has to run
    // between the two for the second check to hold; if it ran before Update, "Jump" would be seen
    // one frame late.
    struct Driver : Behaviour {
        Animator* anim = nullptr;
        bool jump = false;
        std::string seen;
        void Update() override {
            if (jump) anim->setTrigger("Jump");
            // Cleared after use, so one request sets the trigger once and not in each later frame.
            jump = false;
        }
        void LateUpdate() override { seen = stateName(*anim, anim->getCurrentAnimatorStateInfo(0)); }
    };
    Rig r;
    auto& d = r.hero->addComponent<Driver>();
    // Must be set before the first frame, because LateUpdate uses the pointer without testing it
    // for null.
    d.anim = r.anim;
    r.frames(1);
    EXPECT_EQ(d.seen, "Idle");
    d.jump = true;
    r.frames(1);
    EXPECT_EQ(d.seen, "Jump");
}

}  // namespace
}  // namespace engine::animtest
