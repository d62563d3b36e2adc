/*
 * Checks when trigger and collision events fire, who receives them and what they carry. Objects
 * are moved by their transforms or left to fall, frames are stepped, and ContactLog components
 * record the events as strings such as "trigger+:Walker" for an enter and "trigger-:Walker" for an
 * exit. Comparing whole lists proves that nothing extra was sent, while counts are used where only
 * certain events matter. Later tests remove colliders, bodies or objects while contacts exist.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

using ContactTest = PhysicsTest;

// A kinematic character walking a straight line across the x axis by its transform.
struct Walker {
    // Both are references to things the engine owns, so a Walker must not be used after its object
    // is destroyed.
    GameObject& go;
    ContactLog& log;
};

class TriggerTest : public PhysicsTest {
protected:
    // Without a body the box is a plain static collider, which one test below needs.
    Walker walker(const Vector3& at, bool withBody = true) {
        GameObject& go = box("Walker", at, Vector3(0.8f));
        if (withBody) body(go, true);
        return {go, go.addComponent<ContactLog>()};
    }
    // Each step is followed by a frame, so contacts are looked for at every position. Steps should
    // stay small beside the colliders, or the walker could jump over one between two frames.
    void walk(Walker& w, const Vector3& step, int n) {
        for (int i = 0; i < n; ++i) {
            w.go.transform().setPosition(w.go.transform().position() + step);
            frames(1);
        }
    }
};

TEST_F(TriggerTest, KinematicBodyPassingThroughAStaticTriggerEntersAndExitsOnce) {
    GameObject& trap = trigger("Trap", Vector3(5, 0, 0));
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    Walker w = walker(Vector3(0));
    // 45 steps of 0.1 put the centre at x = 4.5 and the front face at 4.9: inside the trap, but
    // not yet through it.
    walk(w, Vector3(0.1f, 0, 0), 45);
    EXPECT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Walker"}));
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"trigger+:Trap"}));
    // 55 more steps end at x = 10, far past the trap.
    walk(w, Vector3(0.1f, 0, 0), 55);
    EXPECT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Walker", "trigger-:Walker"}));
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"trigger+:Trap", "trigger-:Trap"}));
}

TEST_F(TriggerTest, StaticColliderMovedByItsTransformMeetsAStaticTrigger) {
    // A shot with no body flying into a wall, and a wall flying into a trigger.
    trigger("Shot", Vector3(0));
    GameObject& shot = *engine->find("Shot");
    ContactLog& shotLog = shot.addComponent<ContactLog>();
    box("Wall", Vector3(3, 0, 0));
    Walker w{shot, shotLog};
    // Ends at x = 2.5, with the shot's centre at the wall's near face. Neither object has a
    // Rigidbody, so the pair must be found from the transform change alone.
    walk(w, Vector3(0.25f, 0, 0), 10);
    EXPECT_EQ(shotLog.events, (std::vector<std::string>{"trigger+:Wall"}));
}

TEST_F(TriggerTest, NeighbouringCellsThatOnlyTouchDoNotCount) {
    GameObject& trap = trigger("Trap", Vector3(5, 0, 0));
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    GameObject& go = box("Walker", Vector3(4, 0, 0));
    body(go, true);
    // The two boxes share a face at x = 4.5 but have no depth of overlap, and that must not count
    // as entering.
    frames(5);
    EXPECT_TRUE(trapLog.events.empty());
}

TEST_F(TriggerTest, ParkedInsideASleepingTriggerStaysInside) {
    // Clear of the floor: a static trigger notices static solids too.
    GameObject& zone = trigger("Zone", Vector3(0, 1.6f, 0), Vector3(4, 3, 4));
    // The zone spans y from 0.1 to 3.1, just above the floor's top at 0, while the crate from 0 to
    // 1 reaches well into it.
    ContactLog& zoneLog = zone.addComponent<ContactLog>();
    floor();
    GameObject& crate = box("Crate", Vector3(0, 0.5f, 0));
    Rigidbody& rb = body(crate);
    seconds(4);
    // Without a sleeping body the next part would prove nothing, since an awake one might be
    // checked again anyway.
    ASSERT_TRUE(rb.isSleeping());
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"trigger+:Crate"}));
    // Moving the trigger away from the sleeping body is still noticed.
    zone.transform().setPosition(Vector3(30, 1.6f, 0));
    frames(2);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"trigger+:Crate", "trigger-:Crate"}));
}

TEST_F(TriggerTest, SwitchingAColliderOffEndsItsContactsButOffAndOnBetweenStepsChangesNothing) {
    GameObject& trap = trigger("Trap", Vector3(0));
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    Walker w = walker(Vector3(0));
    BoxCollider& own = *w.go.getComponent<BoxCollider>();
    frames(2);
    ASSERT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Walker"}));
    // What a tile character does around its own line casts.
    for (int i = 0; i < 5; ++i) {
        // Queries must see the change at once, with no frame between: the walker's box is off and
        // triggers are ignored, so the ray finds nothing. The box is on again before the next
        // step, which therefore sees no change.
        own.setEnabled(false);
        EXPECT_FALSE(
            Physics::raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10, Layers::kAll, QueryTriggers::Ignore));
        own.setEnabled(true);
        frames(1);
    }
    EXPECT_EQ(trapLog.count("trigger+:Walker"), 1);
    EXPECT_EQ(trapLog.count("trigger-:Walker"), 0);

    // This time a step runs while the collider is off, so the contact really ends and both sides
    // hear of it.
    own.setEnabled(false);
    frames(1);
    EXPECT_EQ(trapLog.count("trigger-:Walker"), 1);
    EXPECT_EQ(w.log.count("trigger-:Trap"), 1);
    own.setEnabled(true);
    frames(1);
    EXPECT_EQ(trapLog.count("trigger+:Walker"), 2);

    // An object switched off tells the other side only.
    w.go.setActive(false);
    frames(1);
    // The trap's count rises to 2, while the walker's own log stays at the 1 from before: an
    // inactive object is not told.
    EXPECT_EQ(trapLog.count("trigger-:Walker"), 2);
    EXPECT_EQ(w.log.count("trigger-:Trap"), 1);
}

// The pair of a collider that comes back is found at once, even when neither side moves.
TEST_F(TriggerTest, ASwitchedOffSideComingBackAroundAStillOneEntersAgain) {
    for (const bool switchTheTrap : {true, false}) {
        SCOPED_TRACE(switchTheTrap ? "the trap switched" : "the walker, a static box, switched");
        engine = std::make_unique<Engine>();
        GameObject& trap = trigger("Trap", Vector3(0));
        ContactLog& trapLog = trap.addComponent<ContactLog>();
        // The flag also decides whether the walker has a body. When the walker is the side being
        // switched, both sides are static and nothing moves to trigger a new search.
        Walker w = walker(Vector3(0), switchTheTrap);
        Collider& switched = switchTheTrap ? static_cast<Collider&>(*trap.getComponent<BoxCollider>())
                                           : *w.go.getComponent<BoxCollider>();
        frames(2);
        ASSERT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Walker"}));
        for (int round = 1; round <= 3; ++round) {
            switched.setEnabled(false);
            // Several frames with the collider off, so that coming back cannot be mistaken for a
            // quick toggle between steps.
            frames(3);
            EXPECT_EQ(trapLog.count("trigger-:Walker"), round);
            switched.setEnabled(true);
            frames(1);
            // The first enter came before the loop, so round 1 expects 2. A single frame has to be
            // enough.
            EXPECT_EQ(trapLog.count("trigger+:Walker"), round + 1);
            EXPECT_EQ(w.log.count("trigger+:Trap"), round + 1);
        }
    }
}

// A trigger riding on a falling body is where the body is, whichever object it sits on: the
// body's own (whose transform the trigger shares) or a child.
TEST_F(TriggerTest, ATriggerRidingAFallingBodyKeepsUpWithIt) {
    for (const bool onAChild : {false, true}) {
        SCOPED_TRACE(onAChild ? "on a child" : "on the body's own object");
        engine = std::make_unique<Engine>();
        GameObject& ball = engine->createObject("Ball");
        ball.transform().setPosition(Vector3(0, 20, 0));
        // Smaller than the aura's half size of 1, so a ray from the side meets the aura first.
        ball.addComponent<SphereCollider>().setRadius(0.25f);
        body(ball);
        GameObject& holder = onAChild ? engine->createObject("Aura", &ball) : ball;
        holder.transform().setLocalPosition(Vector3(0));
        BoxCollider& aura = holder.addComponent<BoxCollider>();
        aura.setSize(Vector3(2));
        aura.setTrigger(true);
        seconds(1);
        // Read after the fall, so the line is cast at the height where the body is now.
        const float y = ball.transform().position().y;
        ASSERT_LT(y, 17);
        RaycastHit hit;
        ASSERT_TRUE(Physics::linecast(Vector3(-5, y, 0), Vector3(5, y, 0), hit, Layers::kAll));
        EXPECT_EQ(hit.collider, &aura);
        // The aura's face is at x = -1; hitting the ball itself would give -0.25.
        EXPECT_NEAR(hit.point.x, -1, 1e-3f);
        EXPECT_FALSE(Physics::linecast(Vector3(-5, 20, 0), Vector3(5, 20, 0), Layers::kAll));
    }
}

// A sensor on a child of a body whose Rigidbody goes: the sensor stands on its own from then on,
// and contacts no longer name the body that is gone.
TEST_F(TriggerTest, ASensorWhoseBodyIsRemovedStandsOnItsOwn) {
    GameObject& root = engine->createObject("Hero");
    Rigidbody& rb = body(root, true);
    ContactLog& heroLog = root.addComponent<ContactLog>();
    GameObject& sensor = trigger("Sensor", Vector3(0), Vector3(0.5f));
    sensor.transform().setParent(&root.transform());
    ContactLog& sensorLog = sensor.addComponent<ContactLog>();
    // Lets a step run with the sensor as part of the body, before that body is taken away.
    frames(1);
    engine->destroyImmediate(&rb);
    frames(1);
    EXPECT_EQ(sensor.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    Walker w = walker(Vector3(-3, 0, 0));
    // 12 steps of 0.25 bring the walker from x = -3 to 0, onto the sensor.
    walk(w, Vector3(0.25f, 0, 0), 12);
    EXPECT_EQ(sensorLog.events, (std::vector<std::string>{"trigger+:Walker"}));
    // With the Rigidbody gone, the sensor's events are no longer passed up to the root object.
    EXPECT_TRUE(heroLog.events.empty());
}

TEST_F(TriggerTest, DestroyedColliderLeavesWithAnExitAndNoDanglingCall) {
    GameObject& trap = trigger("Trap", Vector3(0));
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    Walker w = walker(Vector3(0));
    frames(1);
    engine->destroy(&w.go);
    frames(3);
    // The exit still carries the name of the destroyed object.
    EXPECT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Walker", "trigger-:Walker"}));
}

// Destroys whatever enters it, at once.
class Crusher : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider& other) override {
        ++entered;
        // This runs while events are still being handed out. After the call `other` no longer
        // exists, so nothing here may use it again.
        engine().destroyImmediate(&other.gameObject());
    }
};

TEST_F(TriggerTest, ACallbackMayDestroyTheOtherObjectAtOnce) {
    GameObject& trap = trigger("Trap", Vector3(0));
    // Added before the log so that it hears of each enter first; the zero count at the end depends
    // on this order.
    Crusher& crusher = trap.addComponent<Crusher>();
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    walker(Vector3(0));
    // Both walkers start inside the trap, so destroying the first must not lose the event of the
    // second.
    walker(Vector3(0.2f, 0, 0));
    frames(3);
    EXPECT_EQ(crusher.entered, 2);
    EXPECT_EQ(engine->find("Walker"), nullptr);
    // The log after the crusher saw nothing enter that was already gone.
    EXPECT_EQ(trapLog.count("trigger+:Walker"), 0);
}

TEST_F(TriggerTest, ATriggerOnAChildTellsItsObjectAndTheBodyAbove) {
    GameObject& trap = trigger("Trap", Vector3(5, 0, 0));
    ContactLog& trapLog = trap.addComponent<ContactLog>();
    GameObject& root = engine->createObject("Hero");
    body(root, true);
    ContactLog& heroLog = root.addComponent<ContactLog>();
    GameObject& sensor = trigger("Sensor", Vector3(0), Vector3(0.5f));
    sensor.transform().setParent(&root.transform());
    ContactLog& sensorLog = sensor.addComponent<ContactLog>();
    // Parenting alone attaches the collider to the body above; no frame has run yet.
    EXPECT_EQ(sensor.getComponent<BoxCollider>()->attachedRigidbody(), root.getComponent<Rigidbody>());
    Walker w{root, heroLog};
    walk(w, Vector3(0.25f, 0, 0), 20);
    EXPECT_EQ(sensorLog.events, (std::vector<std::string>{"trigger+:Trap"}));
    EXPECT_EQ(heroLog.events, (std::vector<std::string>{"trigger+:Trap"}));
    // The trap is told once, and by the name of the collider's object rather than that of the
    // body.
    EXPECT_EQ(trapLog.events, (std::vector<std::string>{"trigger+:Sensor"}));
}

TEST_F(ContactTest, CollisionEnterFiresOncePerContactBegun) {
    GameObject& ground = floor();
    ContactLog& groundLog = ground.addComponent<ContactLog>();
    GameObject& crate = box("Crate", Vector3(0, 2, 0));
    Rigidbody& rb = body(crate);
    ContactLog& crateLog = crate.addComponent<ContactLog>();
    seconds(2);
    EXPECT_EQ(crateLog.events, (std::vector<std::string>{"collision+:Floor"}));
    EXPECT_EQ(groundLog.events, (std::vector<std::string>{"collision+:Crate"}));
    const Collision& hit = crateLog.last;
    EXPECT_EQ(hit.collider, ground.getComponent<BoxCollider>());
    // The floor has no Rigidbody, so the crate's side gets null, while the floor's side gets the
    // crate's body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
    EXPECT_GT(hit.contacts[0].normal.y, 0.99f);  // towards the crate
    // Relative velocity is the other side's minus one's own: a floor at 0 against a crate falling
    // at -5 gives +5.
    EXPECT_GT(hit.relativeVelocity.y, 4);        // the floor came at it at the falling speed
    EXPECT_GT(hit.impulse.y, 0);
    EXPECT_EQ(groundLog.last.rigidbody, &rb);
    // Each side gets the normal pointing towards itself, so the floor sees it reversed.
    EXPECT_LT(groundLog.last.contacts[0].normal.y, -0.99f);

    crate.transform().setPosition(Vector3(0, 3, 0));
    // Clears the velocity so that the second drop starts from rest.
    rb.setVelocity(Vector3(0));
    frames(2);
    EXPECT_EQ(crateLog.count("collision-:Floor"), 1);
    seconds(2);
    EXPECT_EQ(crateLog.count("collision+:Floor"), 2);
    EXPECT_EQ(groundLog.count("collision+:Crate"), 2);
}

TEST_F(ContactTest, KinematicAndStaticSolidsDoNotReportTouchingEachOther) {
    GameObject& ground = floor();
    ContactLog& groundLog = ground.addComponent<ContactLog>();
    // The platform's underside is at -0.1, so it really overlaps the floor. With no dynamic body
    // in the pair, no collision is reported.
    GameObject& platform = box("Platform", Vector3(0, 0.4f, 0));
    body(platform, true);
    frames(3);
    EXPECT_TRUE(groundLog.events.empty());
}

}  // namespace
}  // namespace engine::test
