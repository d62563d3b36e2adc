// What the animator does to the world: state hooks, clip events, standing still, layers, root
// motion and the parts it moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "AnimTestKit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"

namespace engine::animtest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Works on the journal that the recorders write and the tests share. The search from position 0 is
// a prefix test, so the label has to open the line: "a" keeps "a:update A" and drops
// "machine:update A". The result holds copies in journal order, and is empty when nothing matches,
// so it stays valid after the journal is cleared.
std::vector<std::string> only(const std::string& label) {
    std::vector<std::string> out;
    for (const auto& line : journal())
        if (line.rfind(label + ":", 0) == 0) out.push_back(line);
    return out;
}

TEST(AnimatorHooks, EnterThenUpdatesThenExitAndTheOldStateUpdatesUntilTheBlendEnds) {
    Rig r("anim/test/Hooks");
    // No frame has been run by the test yet: building the rig is enough to enter the machine and
    // its first state. The state's own hook is called before the one that sits on the machine.
    EXPECT_THAT(journal(), ElementsAre("machine:machine Base", "a:enter A", "machine:enter A"));

    // The journal goes on growing, so it is cleared before each step to make the exact comparison
    // cover just the frames that follow.
    journal().clear();
    r.frames(1);
    EXPECT_THAT(journal(), ElementsAre("a:update A", "machine:update A"));

    journal().clear();
    r.anim->setTrigger("Go");
    r.frames(1);
    // In the frame that takes the transition A is still updated first. B is entered after that and
    // gets its first update one frame later.
    EXPECT_THAT(journal(), ElementsAre("a:update A", "machine:update A", "b:enter B", "machine:enter B"));

    // A 0.2 s blend: four frames in which both states update, A leaving after the last.
    journal().clear();
    r.frames(4);
    // Filtering by label fixes the order within A and within B but leaves open how their lines
    // interleave. The check of the journal's last line below pins that A's exit comes after B's
    // fourth update.
    EXPECT_THAT(only("a"), ElementsAre("a:update A", "a:update A", "a:update A", "a:update A", "a:exit A"));
    EXPECT_THAT(only("b"), ElementsAre("b:update B", "b:update B", "b:update B", "b:update B"));
    EXPECT_EQ(journal().back(), "machine:exit A");
    EXPECT_FALSE(r.anim->isInTransition(0));

    // B ends into Exit: the state machine is entered again, at A, before B is left.
    journal().clear();
    // The guard ends the loop after at most 40 frames if A never comes back.
    int guard = 0;
    while (r.currentName() != "A" && ++guard < 40) r.frames(1);
    // An assertion, because stepping back five from the end of a shorter vector is undefined. The
    // loop stops at the first frame that reports A, so the last five lines are that frame's
    // closing calls.
    ASSERT_GE(journal().size(), 5u);
    EXPECT_THAT(
        std::vector<std::string>(journal().end() - 5, journal().end()),
        ElementsAre("machine:machine Base", "a:enter A", "machine:enter A", "b:exit B", "machine:exit B"));
}

TEST(AnimatorHooks, EachAnimatorHasItsOwnHooksWithTheControllersFieldValues) {
    Rig r("anim/test/Hooks");
    GameObject& other = r.engine.createObject("Other");
    auto& second = other.addComponent<Animator>();
    // Both animators now share one controller object, which is what makes the separate hooks worth
    // checking.
    second.setController(r.anim->controller());

    // Indexes the first animator's recorders by label. The expected three are "a", "b" and
    // "machine", so a lookup further down finds an existing entry.
    std::map<std::string, TestRecorder*> mine;
    for (const auto& h : r.anim->behaviours())
        if (auto* t = dynamic_cast<TestRecorder*>(h.get())) mine[t->label] = t;
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_FLOAT_EQ(mine["b"]->threshold, 0.5f);
    EXPECT_FLOAT_EQ(mine["a"]->threshold, 0);
    ASSERT_NE(second.getBehaviour<TestRecorder>(), nullptr);
    // Looks up the recorder with the same label in the first animator and compares addresses:
    // equal labels must still mean two different objects.
    for (const auto& h : second.behaviours())
        EXPECT_NE(mine[static_cast<TestRecorder*>(h.get())->label], h.get());

    r.frames(3);
    // The count is taken while the second animator runs and must be above zero, otherwise
    // "unchanged after disabling" would also hold for a hook that never ran.
    const int before = second.getBehaviour<TestRecorder>()->updates;
    EXPECT_GT(before, 0);
    second.setEnabled(false);
    r.frames(5);
    EXPECT_EQ(second.getBehaviour<TestRecorder>()->updates, before);
    EXPECT_GT(mine["a"]->updates, 0);
}

TEST(AnimatorEvents, FireAtTheirTimesOncePerLoopWithTheirArgument) {
    Rig r;  // Idle: steps 1 and 2 at 0.25 s and 0.75 s of a one-second loop
    constexpr float dt = 0.1f;
    // 31 frames of 0.1 s give 3.1 s, which lies between the sixth event at 2.75 and the seventh at
    // 3.25, so rounding cannot change the number of calls.
    r.frames(31, dt);
    EXPECT_THAT(r.probe->stepArgs(), ElementsAre(1, 2, 1, 2, 1, 2));
    for (size_t i = 0; i < r.probe->calls.size(); ++i) {
        // Events are half a loop apart, so call i is due at 0.25 + 0.5 * i; call 3, for example,
        // at 1.75. It fires in the first update that passes this time, hence at most one dt late.
        // The small extra term absorbs the summed rounding of the float times.
        const float due = 0.25f + 0.5f * static_cast<float>(i);
        SCOPED_TRACE(due);
        EXPECT_GT(r.probe->calls[i].normalizedTime, due);
        EXPECT_LE(r.probe->calls[i].normalizedTime, due + dt + 1e-5f);
    }

    // One long update that crosses several loops fires each loop's events.
    Rig big;
    // 2.6 s passes 0.25, 0.75, 1.25, 1.75 and 2.25 but not 2.75, so the third loop delivers just
    // its first step.
    big.anim->update(2.6f);
    EXPECT_THAT(big.probe->stepArgs(), ElementsAre(1, 2, 1, 2, 1));
}

TEST(AnimatorEvents, AnEventWithoutReceiverWarnsOnceAndADestroyingEventEndsTheUpdate) {
    Rig r("");
    r.anim->setController(controllerFrom(R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip":
        {"length": 0.2, "loop": true, "events": [{"time": 0.01, "operation": "Nobody"}]}}]}]})"));
    LogCapture log;
    // Twelve frames of 0.05 s run through the 0.2 s loop about three times, so the event comes up
    // repeatedly while one warning is allowed.
    r.frames(12);
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.text.find("'Nobody'") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    Rig doomed("");
    // "Ping" is due at the same time as "Vanish" and listed after it, and the curve writes to
    // Body. An update that went on after the object's destruction would therefore have both an
    // event to send and a part to move.
    doomed.anim->setController(controllerFrom(R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip":
        {"length": 1, "loop": true, "events": [{"time": 0.1, "operation": "Vanish"}, {"time": 0.1, "operation": "Ping"}],
         "curves": [{"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}}]}]})"));
    GameObject& bystander = doomed.engine.createObject("Bystander");
    auto& still = bystander.addComponent<Animator>();
    still.setController(doomed.engine.assets().load<AnimatorController>("anim/test/Character"));
    // A handle turns false once its object is destroyed. The rig's raw pointer could not be asked.
    const Handle<GameObject> hero(doomed.hero);
    doomed.frames(5);
    EXPECT_FALSE(hero);
    doomed.frames(3);
    // Eight frames of 0.05 s make up to 0.4 of the one-second Idle loop, so 0.2 leaves room for
    // the frame in which it starts.
    EXPECT_GT(still.getCurrentAnimatorStateInfo(0).normalizedTime, 0.2f) << "the other animators keep going";
}

TEST(AnimatorHooks, AHookMayHandTheAnimatorAnotherController) {
    Rig r("anim/test/Swap");
    // The exchange has happened by the time the rig is built, before the test runs a frame. The
    // frames below show that the new controller really plays.
    EXPECT_EQ(Assets::pathOf(r.anim->controller().get()), "anim/test/Character");
    r.frames(3);
    EXPECT_EQ(r.currentName(), "Idle");
    EXPECT_GT(r.current().normalizedTime, 0);
}

TEST(AnimatorStandStill, ADisabledOrPausedAnimatorDoesNotMove) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> stop;
        std::function<void(Rig&)> resume;
    };
    // The time scale is global and outlives the rig, so its resume step must set it back to 1 or
    // later cases and tests would stand still. The checks between stop and resume use EXPECT,
    // which carries on after a failure, so resume is still reached.
    const Case cases[] = {
        {"disabled", [](Rig& r) { r.anim->setEnabled(false); }, [](Rig& r) { r.anim->setEnabled(true); }},
        {"object hidden", [](Rig& r) { r.hero->setActive(false); }, [](Rig& r) { r.hero->setActive(true); }},
        {"time scale 0", [](Rig&) { Time::setTimeScale(0); }, [](Rig&) { Time::setTimeScale(1); }},
        {"speed 0", [](Rig& r) { r.anim->speed = 0; }, [](Rig& r) { r.anim->speed = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        // Needed by the cases that disable the animator or hide its object, since an animator
        // without this flag starts over when it is enabled again.
        r.anim->keepStateOnDisable = true;
        // Four frames are 0.2 s, just short of Idle's first event at 0.25 s. The list of calls is
        // thus still empty when the animator is stopped.
        r.frames(4);
        const float nt = r.current().normalizedTime;
        const Vector3 pose = r.body->localPosition();
        c.stop(r);
        r.anim->setTrigger("Jump");
        // 1.5 s would pass three event times and take the Jump transition if anything still ran.
        r.frames(30);
        EXPECT_FLOAT_EQ(r.current().normalizedTime, nt);
        EXPECT_EQ(r.body->localPosition(), pose);
        EXPECT_TRUE(r.probe->calls.empty()) << "no event fires while standing still";
        EXPECT_TRUE(r.anim->getBool("Jump")) << "no transition is taken";
        c.resume(r);
        r.frames(1);
        EXPECT_EQ(r.currentName(), "Jump");
    }
}

TEST(AnimatorStandStill, UnscaledAnimatorsPlayOnWhileTheGameIsPaused) {
    Rig r;
    r.anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::setTimeScale(0);
    r.frames(10);
    // Put back before the checks, because the scale is shared by the tests that follow.
    Time::setTimeScale(1);
    EXPECT_NEAR(r.current().normalizedTime, 10 * Rig::kDt, 1e-4);
    EXPECT_GT(r.body->localPosition().y, 0);
}

TEST(AnimatorStandStill, EnabledAgainItStartsOverUnlessItKeepsItsState) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Rig r;
        r.anim->keepStateOnDisable = keep;
        r.anim->setBool("Walk", true);
        // Ten frames are 0.5 s, twice the 0.25 s blend, so Walk is the current state and no longer
        // just the next one.
        r.frames(10);
        ASSERT_EQ(r.currentName(), "Walk");
        const float nt = r.current().normalizedTime;
        r.anim->setEnabled(false);
        r.frames(3);
        r.anim->setEnabled(true);
        EXPECT_TRUE(r.anim->getBool("Walk")) << "parameters keep their values";
        r.frames(1);
        if (keep) {
            EXPECT_EQ(r.currentName(), "Walk");
            EXPECT_GT(r.current().normalizedTime, nt);
        } else {
            // While a blend runs the current state is the one being left. Idle is therefore
            // reported although the transition to Walk has already begun in the first frame.
            EXPECT_EQ(r.currentName(), "Idle");
            EXPECT_TRUE(r.anim->isInTransition(0)) << "the kept Walk flag leads straight back";
        }
    }
}

TEST(AnimatorLayers, UpperLayersOverrideByTheirWeight) {
    Rig r("anim/test/ThreeLayers");
    ASSERT_EQ(r.anim->layerCount(), 3);
    EXPECT_EQ(r.anim->layerName(2), "Head");
    EXPECT_EQ(r.anim->layerIndex("Arms"), 1);
    EXPECT_FLOAT_EQ(r.anim->layerWeight(0), 1);
    EXPECT_FLOAT_EQ(r.anim->layerWeight(1), 0.5f);

    // Full weight: the head ends up turned exactly as the upper layer says.
    r.anim->setFloat("Look", 1);
    r.frames(10);
    EXPECT_TRUE(r.current(2).isName("Aside"));
    EXPECT_NEAR(degreesBetween(r.head->localRotation(), math::euler(0, 60, 0)), 0, 0.01);

    // Half weight over a base that leaves the arm at rest: half the swing.
    r.anim->setTrigger("Wave");
    r.frames(4);
    ASSERT_TRUE(r.current(1).isName("Wave"));
    // During the layer's own blend the swing would be mixed a second time and the formula below
    // would not hold.
    ASSERT_FALSE(r.anim->isInTransition(1));
    // The clip lasts 0.5 s, so the normalised time is halved into seconds and wrapped. The arm
    // rises by 160 degrees per second to 40 at 0.25 s, then falls back to 0. At normalised time
    // 0.3, s is 0.15 and the swing 24 degrees, of which half the weight shows 12.
    const float s = std::fmod(r.current(1).normalizedTime * 0.5f, 0.5f);
    const float swing = s < 0.25f ? 160 * s : 40 - 160 * (s - 0.25f);
    EXPECT_NEAR(degreesBetween(r.arm->localRotation(), identityRotation()), swing / 2, 0.05f);
    // The base layer still moves the body beneath.
    EXPECT_GT(r.body->localPosition().y, 0);

    // With no weight the layer must leave no trace of the wave, already in the next frame.
    r.anim->setLayerWeight(1, 0);
    r.frames(1);
    EXPECT_NEAR(degreesBetween(r.arm->localRotation(), identityRotation()), 0, 0.01);
}

TEST(AnimatorRootMotion, MovesTheObjectAlongItsFacingOrPlacesItWhenOff) {
    const char* run =
        R"({"layers": [{"name": "Base", "states": [{"name": "Run", "clip": {"length": 1, "loop": true,
        "curves": [{"path": "", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 0, 2]]]}]}}]}]})";
    for (const bool rootMotion : {true, false}) {
        SCOPED_TRACE(rootMotion);
        Rig r("");
        r.hero->transform().setPosition({5, 0, 0});
        r.hero->transform().setRotation(math::euler(0, 90, 0));  // facing +x
        r.anim->applyRootMotion = rootMotion;
        r.anim->setController(controllerFrom(run));
        // The first frame after a controller is set starts the clip without advancing it, so the
        // 25 frames below account for the whole distance.
        r.frames(1);
        r.frames(25);  // 1.25 s: past the loop's end
        // The curve runs 2 units along z in one second, and the object's quarter turn makes that
        // +x. Velocity and delta are reported with root motion on and off alike.
        EXPECT_NEAR(r.anim->velocity().x, 2, 1e-3);
        EXPECT_NEAR(r.anim->velocity().z, 0, 1e-3);
        EXPECT_NEAR(r.anim->deltaPosition().x, 2 * Rig::kDt, 1e-4);
        const Vector3 p = r.hero->transform().position();
        if (rootMotion) {
            // 1.25 s is one whole loop of 2 units plus a quarter loop of 0.5, added to the start
            // at 5. Jumping back to the curve's first key would lose the 2.
            EXPECT_NEAR(p.x, 5 + 2.5f, 1e-3) << "the loop does not pull it back";
            EXPECT_NEAR(p.z, 0, 1e-3);
        } else {
            // Without root motion the curve's value replaces the position: a quarter into the loop
            // it is (0, 0, 0.5), and the starting x of 5 is gone.
            EXPECT_NEAR(p.x, 0, 1e-3) << "the curve places the object in its parent";
            EXPECT_NEAR(p.z, 0.5f, 1e-3);
        }
    }
}

TEST(AnimatorCurves, RelativeCurvesOffsetTheRestPoseAndNamesFindNestedParts) {
    Rig r("");
    // This pose is set before the controller is handed over and serves as the rest pose that the
    // relative keys build on. None of its values is neutral, so an ignored rest pose would show.
    r.arm->setLocalPosition({2, 0, 0});
    r.arm->setLocalRotation(math::euler(0, 90, 0));
    r.arm->setLocalScale({2, 2, 2});
    r.anim->setController(controllerFrom(R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {
        "relative": true, "curves": [
          {"path": "ArmL", "property": "localPosition", "keys": [[0, [0, 1, 0]]]},
          {"path": "ArmL", "property": "localRotation", "keys": [[0, [30, 0, 0]]]},
          {"path": "ArmL", "property": "localScale", "keys": [[0, [0.5, 1, 1]]]},
          {"path": "Body/Head", "property": "localPosition", "relative": false, "keys": [[0, [0, 3, 0]]]},
          {"path": "Tail", "property": "localPosition", "keys": [[0, [9, 9, 9]]]}]}}]}]})"));
    r.frames(2);
    // Positions add: (2, 0, 0) + (0, 1, 0). Scales multiply per axis: 2 * 0.5 = 1 on x. The key's
    // rotation is applied on the right of the rest rotation, so it turns about the arm's own axes;
    // the other order gives a different result.
    EXPECT_EQ(r.arm->localPosition(), Vector3(2, 1, 0));
    EXPECT_NEAR(degreesBetween(r.arm->localRotation(), math::euler(0, 90, 0) * math::euler(30, 0, 0)), 0,
                0.01);
    EXPECT_EQ(r.arm->localScale(), Vector3(1, 2, 2));
    // The curve's own "relative": false wins over the clip's setting, so the key is taken as it
    // stands.
    EXPECT_EQ(r.head->localPosition(), Vector3(0, 3, 0));
}

TEST(AnimatorData, SceneFieldsConfigureTheAnimator) {
    Engine engine;
    auto tpl = engine.assets().load<Template>("anim/test/Hero");
    ASSERT_TRUE(tpl);
    GameObject* hero = engine.instantiate(*tpl);
    ASSERT_TRUE(hero);
    auto* a = hero->getComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(Assets::pathOf(a->controller().get()), "anim/test/Character");
    EXPECT_FLOAT_EQ(a->speed, 2);
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(a->keepStateOnDisable);
    engine.runFrames(5, Rig::kDt);
    // The first of the five frames starts the state at 0 and four advance it. At speed 2 that is 4
    // * 0.05 * 2 = 0.4. The body rises by 1 per loop of one second, so its height is the same
    // number.
    EXPECT_NEAR(a->getCurrentAnimatorStateInfo(0).normalizedTime, 4 * Rig::kDt * 2, 1e-4);
    EXPECT_NEAR(hero->transform().find("Body")->localPosition().y, 4 * Rig::kDt * 2, 1e-4);

    // The copy of a live object plays on its own.
    GameObject* copy = engine.instantiate(*hero);
    ASSERT_TRUE(copy);
    auto* b = copy->getComponent<Animator>();
    ASSERT_TRUE(b);
    // The controller is shared between original and copy, while the trigger set below must reach
    // the copy alone.
    EXPECT_EQ(b->controller(), a->controller());
    b->setTrigger("Jump");
    engine.runFrames(2, Rig::kDt);
    EXPECT_TRUE(b->getCurrentAnimatorStateInfo(0).isName("Jump"));
    EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName("Idle"));
}

}  // namespace
}  // namespace engine::animtest
