// Lifecycle calls across creation, activation, enabling and destruction, and the handles left behind.
#include <gtest/gtest.h>

#include "CoreProbes.h"

namespace coretest {
namespace {

using namespace engine;
using Calls = std::vector<std::string>;

// Accepts both forms of entry, "A.FixedUpdate" from calls() and "FixedUpdate" from callsOf().
// Tests that step by 0.01 s, half a fixed step, use it so that they do not depend on whether a
// fixed step falls into the frame.
Calls withoutFixedUpdate(Calls c) {
    std::erase_if(c, [](const std::string& s) { return s.ends_with(".FixedUpdate") || s == "FixedUpdate"; });
    return c;
}

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, CallsArriveInFrameOrderThroughDeactivationAndDestruction) {
    // Awake and OnEnable run while the component is being added to an active object; Start waits
    // for the next frame.
    Probe& p = addProbe("A");
    EXPECT_EQ(callsOf("A"), (Calls{"Awake", "OnEnable"}));

    calls().clear();
    engine().step(0.02f);  // exactly one fixed step
    EXPECT_EQ(callsOf("A"), (Calls{"Start", "FixedUpdate", "Update", "LateUpdate"}));

    calls().clear();
    p.gameObject().setActive(false);
    engine().step(0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"OnDisable"}));

    calls().clear();
    p.gameObject().setActive(true);
    engine().step(0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"OnEnable", "FixedUpdate", "Update", "LateUpdate"}))
        << "no second Awake or Start";

    calls().clear();
    // Only a request: the object still gets its whole next frame, and OnDisable and OnDestroy
    // follow after LateUpdate.
    engine().destroy(&p.gameObject());
    engine().step(0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectsAwakeOnFirstActivation) {
    writeScene("S", R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "OffKid", "components": [{"type": "Probe"}]},
                      {"name": "Sleeper", "active": false, "components": [{"type": "Probe"}]}]},
        {"name": "On", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(start("S"));
    engine().runFrames(2);
    EXPECT_EQ(lifecycleOf("On"), (Calls{"Awake", "OnEnable", "Start"}));
    EXPECT_TRUE(callsOf("Off").empty());
    EXPECT_TRUE(callsOf("OffKid").empty());

    calls().clear();
    // Taken from the list of roots because a find by name skips inactive objects. Off is the first
    // object in the scene, hence index 0.
    engine().rootObjects()[0]->setActive(true);
    EXPECT_EQ(calls(), (Calls{"Off.Awake", "Off.OnEnable", "OffKid.Awake", "OffKid.OnEnable"}))
        << "a child inactive on its own stays asleep";

    calls().clear();
    engine().step(0.01f);
    const Calls frame = withoutFixedUpdate(calls());
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(Calls(frame.begin(), frame.begin() + 2), (Calls{"Off.Start", "OffKid.Start"}))
        << "Start comes before every Update of the frame";
    EXPECT_EQ(countOf("Off", "Update"), 1);
    EXPECT_EQ(countOf("OffKid", "LateUpdate"), 1);
}

TEST_F(Lifecycle, AComponentAddedToAnInactiveObjectWaitsForActivation) {
    GameObject& go = engine().createObject("Late");
    // The object is created active, so it has to be switched off before the probe is added;
    // otherwise Awake would run at once.
    go.setActive(false);
    go.addComponent<Probe>();
    engine().runFrames(2);
    EXPECT_TRUE(callsOf("Late").empty());
    go.setActive(true);
    engine().step(0.01f);
    EXPECT_EQ(lifecycleOf("Late"), (Calls{"Awake", "OnEnable", "Start"}));
}

TEST_F(Lifecycle, ADisabledComponentGetsNoFrameCallsAndStartsOnlyWhenEnabled) {
    Probe& p = addProbe("A");
    // Disabled before any frame has run, so Start is still owed. Three frames do not deliver it,
    // and it comes in the first frame after the component is enabled again.
    p.setEnabled(false);
    engine().runFrames(3, 0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"Awake", "OnEnable", "OnDisable"}));

    calls().clear();
    p.setEnabled(true);
    engine().step(0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));

    calls().clear();
    p.setEnabled(false);
    engine().step(0.02f);
    EXPECT_EQ(callsOf("A"), (Calls{"OnDisable"}));
    // Disabling the component leaves its object active; only the combined check turns false.
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    EXPECT_FALSE(p.isActiveAndEnabled());
}

TEST_F(Lifecycle, AComponentDisabledInDataAwakesButIsNotEnabled) {
    writeScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})");
    ASSERT_TRUE(start("S"));
    engine().runFrames(2);
    EXPECT_EQ(callsOf("A"), (Calls{"Awake"}));
}

TEST_F(Lifecycle, DestroyAskedDuringUpdateTakesEffectAtFrameEnd) {
    Probe& killer = addProbe("Killer");
    Probe& victim = addProbe("Victim");
    // The references to the victim are of no use once it is destroyed, so the checks after that go
    // through handles, which turn empty.
    Handle<GameObject> victimObject = victim.gameObject().handle();
    Handle<Probe> victimProbe(&victim);
    // Gets the Start calls out of the way, so that the frame under test holds only per-frame and
    // destruction calls.
    engine().step(0.01f);
    bool aliveInLateUpdate = false;
    killer.update = [&](Probe&) {
        // The hook runs again in the last step of the test, when the victim is gone; the empty
        // handle keeps it from asking for a second destroy.
        if (victimObject) engine().destroy(victimObject.get());
    };
    // Both must hold in LateUpdate: the handle still reaches the object, and the object already
    // knows it is to be destroyed.
    killer.lateUpdate = [&](Probe&) { aliveInLateUpdate = victimObject && victimObject->destroyPending(); };
    calls().clear();

    engine().step(0.01f);
    EXPECT_TRUE(aliveInLateUpdate) << "the object lives on until the end of the frame";
    EXPECT_EQ(withoutFixedUpdate(callsOf("Victim")),
              (Calls{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(calls().back(), "Victim.OnDestroy") << "destroys run after every LateUpdate";
    EXPECT_FALSE(victimObject);
    EXPECT_FALSE(victimProbe);

    calls().clear();
    engine().step(0.01f);
    EXPECT_TRUE(callsOf("Victim").empty());
}

struct DelayCase {
    float delay;
    float dt;
    // For a delay of 0.25 at frames of 0.1, two frames reach 0.2 and the object is still there;
    // the third reaches 0.3 and ends it, so the value is 2.
    int lastFrameAlive;  // frames after which the object still exists
};
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " s at frames of " << c.dt << " s";
}

class DelayedDestroy : public Lifecycle, public testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, EndsAtTheFirstFrameEndPastTheDelay) {
    const DelayCase c = GetParam();
    Probe& p = addProbe("A");
    Handle<GameObject> h = p.gameObject().handle();
    engine().destroy(&p.gameObject(), c.delay);
    for (int frame = 1; frame <= c.lastFrameAlive; ++frame) {
        engine().step(c.dt);
        ASSERT_TRUE(h) << "gone after frame " << frame;
    }
    engine().step(c.dt);
    EXPECT_FALSE(h);
    EXPECT_EQ(lifecycleOf("A").back(), "OnDestroy");
}

// Reaching the delay is enough, it need not be exceeded: with frames of 0.25 the fourth one
// arrives at 1.0 and the object goes, leaving 3 frames alive. A delay of 0 still lasts until the
// end of the first frame.
INSTANTIATE_TEST_SUITE_P(Delays, DelayedDestroy,
                         testing::Values(DelayCase{0.0f, 0.1f, 0}, DelayCase{0.25f, 0.1f, 2},
                                         DelayCase{0.5f, 0.1f, 4}, DelayCase{1.0f, 0.25f, 3}));

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    Probe& p = addProbe("A");
    Handle<GameObject> h = p.gameObject().handle();
    engine().destroy(&p.gameObject(), 0.2f);
    Time::setTimeScale(0);
    // Thirty frames of 0.1 s are 3 s of unscaled time, fifteen times the delay, and none of it may
    // count.
    engine().runFrames(30, 0.1f);
    EXPECT_TRUE(h) << "a paused game keeps it";
    // From here two frames of 0.1 s add up to the full 0.2 s, so nothing was counted during the
    // pause.
    Time::setTimeScale(1);
    engine().runFrames(2, 0.1f);
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Probe& p = addProbe("A");
    Echo& e = p.gameObject().addComponent<Echo>();
    Handle<Probe> hp(&p);
    Handle<Echo> he(&e);
    Handle<GameObject> hg = p.gameObject().handle();
    // After one frame 0.02 s have passed and the probe is alive; three more make 0.08 s, beyond
    // the delay of 0.05 s.
    engine().destroy(&p, 0.05f);
    engine().step(0.02f);
    EXPECT_TRUE(hp);
    engine().runFrames(3, 0.02f);
    EXPECT_FALSE(hp);
    EXPECT_TRUE(he);
    ASSERT_TRUE(hg);
    EXPECT_EQ(hg->getComponent<Probe>(), nullptr);
    EXPECT_EQ(lifecycleOf("A"), (Calls{"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingAParentEndsItsChildrenAndEveryHandleToThem) {
    Probe& root = addProbe("Root");
    Probe& kid = addProbe("Kid", &root.gameObject());
    Probe& grandKid = addProbe("GrandKid", &kid.gameObject());
    std::vector<Handle<GameObject>> objects{root.gameObject().handle(), kid.gameObject().handle(),
                                            grandKid.gameObject().handle()};
    std::vector<Handle<Probe>> probes{&root, &kid, &grandKid};
    Handle<Transform> kidTransform(&kid.transform());
    // Takes effect inside the call, with no step needed, and goes down through all three levels.
    engine().destroyImmediate(&root.gameObject());
    for (auto& h : objects) EXPECT_FALSE(h);
    for (auto& h : probes) EXPECT_FALSE(h);
    EXPECT_FALSE(kidTransform);
    for (const char* name : {"Root", "Kid", "GrandKid"})
        EXPECT_EQ(lifecycleOf(name).back(), "OnDestroy") << name;
    // No scene was loaded, so these three were the only objects and the list has to be empty.
    EXPECT_TRUE(engine().objects().empty());
}

TEST_F(Lifecycle, AnObjectMadeDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Probe& maker = addProbe("Maker");
    bool made = false;
    maker.update = [&](Probe&) {
        // Without the flag the second step would make another "Made", whose calls would mix with
        // those of the first under the same name.
        if (!made) addProbe("Made");
        made = true;
    };
    engine().step(0.01f);
    // Awake and OnEnable come at once, but the new object gets neither Start nor LateUpdate in the
    // frame that made it.
    EXPECT_EQ(callsOf("Made"), (Calls{"Awake", "OnEnable"}));
    calls().clear();
    engine().step(0.01f);
    EXPECT_EQ(withoutFixedUpdate(callsOf("Made")), (Calls{"Start", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, AComponentThatDisablesItselfInStartGetsNoFrameCalls) {
    Probe& p = addProbe("Shy");
    // Start is the last moment before the frame calls; a component that switches itself off there
    // must not get even the FixedUpdate and Update of that same frame.
    p.start = [](Probe& self) { self.setEnabled(false); };
    engine().runFrames(3, 0.02f);
    EXPECT_EQ(callsOf("Shy"), (Calls{"Awake", "OnEnable", "Start", "OnDisable"}));
}

TEST_F(Lifecycle, AComponentDestroyedMidFrameIsSkippedAndTheOthersStillRun) {
    Probe& first = addProbe("First");
    Probe& doomed = addProbe("Doomed");
    addProbe("Last");
    engine().step(0.01f);
    Handle<Probe> doomedHandle(&doomed);
    // First was created before Doomed and is updated before it, so the removal happens while the
    // engine is still walking the components and has Doomed ahead of it.
    first.update = [&](Probe&) {
        if (doomedHandle) engine().destroyImmediate(doomedHandle.get());
    };
    calls().clear();
    engine().step(0.01f);
    EXPECT_EQ(countOf("Doomed", "Update"), 0);
    EXPECT_EQ(countOf("Last", "Update"), 1);
    EXPECT_EQ(countOf("Last", "LateUpdate"), 1);
    engine().step(0.01f);
    // The log was not cleared in between, so the count covers both frames.
    EXPECT_EQ(countOf("Last", "Update"), 2);
}

TEST_F(Lifecycle, ComponentsEnabledDuringUpdateJoinFromTheNextFrame) {
    // Many at once, so that the list grows past what it had room for while it is being walked.
    Probe& waker = addProbe("Waker");
    std::vector<Probe*> sleepers;
    for (int i = 0; i < 600; ++i) {
        // All 600 share one name, so countOf adds up their calls and a full round is 600.
        Probe& s = addProbe("Sleeper");
        // Each sleeper uses up its Start in the first frame and goes to sleep. Waking it later
        // calls OnEnable without another Start, which is why it can already take part in
        // LateUpdate of the same frame.
        s.start = [](Probe& self) { self.setEnabled(false); };
        sleepers.push_back(&s);
    }
    engine().step(0.01f);
    bool woken = false;
    waker.update = [&](Probe&) {
        if (!woken)
            for (Probe* s : sleepers) s->setEnabled(true);
        woken = true;
    };
    calls().clear();
    engine().step(0.01f);
    EXPECT_EQ(countOf("Sleeper", "OnEnable"), 600);
    EXPECT_EQ(countOf("Sleeper", "Update"), 0);
    EXPECT_EQ(countOf("Sleeper", "LateUpdate"), 600) << "LateUpdate comes after the Update that woke them";
    // The waker was in the list before it grew, and must be neither dropped nor called twice.
    EXPECT_EQ(countOf("Waker", "LateUpdate"), 1);
    calls().clear();
    engine().step(0.01f);
    EXPECT_EQ(countOf("Sleeper", "Update"), 600);
}

}  // namespace
}  // namespace coretest
