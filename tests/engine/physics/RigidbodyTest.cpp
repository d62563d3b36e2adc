/*
 * Runs rigid bodies through the engine and compares position, velocity and sleep state with values
 * worked out by hand. Most cases place objects with the fixture, step a known number of frames and
 * then read the transform or the body. Expected numbers rest on the 0.02 s step and on boxes of
 * size 1, whose centre rests at y = 0.5 on the floor. Tests that loop over cases either destroy
 * the object or build a new engine each round, so nothing left over can touch the next case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/data/Template.h"
#include "support/TempDir.h"

namespace engine::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BodyDroppedOnAPlaneComesToRestOnItAndSleeps) {
    floor();
    GameObject& crate = box("Crate", Vector3(0.3f, 3, -0.2f));
    Rigidbody& rb = body(crate);
    // The crate's bottom starts 2.5 above the floor and takes about 0.71 s to land, so 1.5 s
    // covers the fall and leaves time to settle. Sleep is checked only after a further 4 s.
    seconds(1.5f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.transform().position().x, 0.3f, 0.01f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    seconds(4);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheExpectedAmountInOneStep) {
    struct Case {
        ForceMode mode;
        // With a step of 0.02 and mass 2 the factors are 0.01, 0.02, 0.5 and 1. For f.x = 10 that
        // adds 0.1, 0.2, 5 and 10 to the starting velocity of 1, so a mode that mixes up mass or
        // step fails clearly.
        float perMassAndStep;  // how Δv follows from the input: Δv = f × this
    };
    const float mass = 2;
    const Case cases[] = {
        {ForceMode::Force, kStep / mass},
        {ForceMode::Acceleration, kStep},
        {ForceMode::Impulse, 1 / mass},
        {ForceMode::VelocityChange, 1},
    };
    const Vector3 f(10, -4, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& go = box("Free", Vector3(0, 100, 0));
        Rigidbody& rb = body(go);
        rb.setMass(mass);
        // Gravity would add to velocity.y in each step and hide the change made by the force.
        rb.setUseGravity(false);
        rb.setVelocity(Vector3(1, 0, 0));
        frames(1);
        rb.addForce(f, c.mode);
        frames(1);
        const Vector3 expected = Vector3(1, 0, 0) + f * c.perMassAndStep;
        EXPECT_NEAR(rb.velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(rb.velocity().y, expected.y, 1e-4f);
        EXPECT_NEAR(rb.velocity().z, expected.z, 1e-4f);
        // A force acts on one step only.
        frames(1);
        EXPECT_NEAR(rb.velocity().x, expected.x, 1e-4f);
        // Each case uses the same spot, so a body left here would overlap the next one and disturb
        // its velocity.
        engine->destroyImmediate(&go);
    }
}

TEST_F(RigidbodyTest, FallsUnderWorldGravityUnlessSwitchedOffOrKinematic) {
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    GameObject& falling = box("Falling", Vector3(0, 50, 0));
    GameObject& floating = box("Floating", Vector3(5, 50, 0));
    GameObject& kinematic = box("Kinematic", Vector3(10, 50, 0));

    Rigidbody& rb = body(falling);
    body(floating).setUseGravity(false);
    body(kinematic, true);
    frames(1);
    // Speed and height are read after the first step, so the second that follows is measured from
    // a known state, however that first step was integrated.
    const float y0 = falling.transform().position().y, v0 = rb.velocity().y;
    // Added alone a frame later: a body needs no collider to fall.
    GameObject& bare = engine->createObject("NoCollider");
    bare.transform().setPosition(Vector3(15, 50, 0));
    Rigidbody& bareRb = body(bare);
    seconds(1);
    EXPECT_NEAR(rb.velocity().y, v0 - 9.81f, 0.05f);
    // Start height plus v0 × 1 s minus half of g × 1 s². Moving in 50 steps of 0.02 s can differ
    // from this exact formula by about 9.81 × 0.02 / 2 ≈ 0.1, which the tolerance of 0.15 allows.
    EXPECT_NEAR(falling.transform().position().y, y0 + v0 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(bareRb.velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(bare.transform().position().y, 50 - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 50);
    EXPECT_FLOAT_EQ(kinematic.transform().position().y, 50);
}

TEST_F(RigidbodyTest, GravityChangedAtRunTimeTakesEffectEvenOnASleepingBody) {
    floor();
    GameObject& crate = box("Crate", Vector3(0, 0.5f, 0));
    Rigidbody& rb = body(crate);
    GameObject& free = box("Free", Vector3(10, 50, 0));
    Rigidbody& freeRb = body(free);
    freeRb.setUseGravity(false);
    seconds(3);
    // The test means something only if the crate really sleeps, so it stops here otherwise.
    ASSERT_TRUE(rb.isSleeping());

    Physics::setGravity(Vector3(0, 5, 0));
    EXPECT_EQ(Physics::gravity(), Vector3(0, 5, 0));
    freeRb.setUseGravity(true);
    seconds(1);
    // Rising from rest at 5 for one second covers about 2.5, from 0.5 to 3.0. The bound sits lower
    // to leave room for the wake-up and the stepping.
    EXPECT_GT(crate.transform().position().y, 2.5f);
    // This body had no gravity until the switch, so its whole speed comes from one second of the
    // new value.
    EXPECT_NEAR(freeRb.velocity().y, 5, 0.05f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    GameObject& go = box("Body", Vector3(0, 10, 0));
    Rigidbody& rb = body(go);
    rb.setUseGravity(false);
    rb.setVelocity(Vector3(1, 0, 0));
    frames(1);
    go.transform().setPosition(Vector3(-20, 3, 0));
    frames(1);
    // The body goes on from the new place with one step of its old speed: -20 + 1 × 0.02 = -19.98.
    // Had the jump been taken for motion, the velocity checked below would be far above 1.
    EXPECT_NEAR(go.transform().position().x, -20 + kStep, 1e-4f);
    EXPECT_NEAR(go.transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyMovedByMovePositionPushesADynamicOne) {
    floor();
    GameObject& pusher = box("Pusher", Vector3(-2, 0.5f, 0));
    Rigidbody& kin = body(pusher, true);
    GameObject& crate = box("Crate", Vector3(0, 0.5f, 0));
    body(crate);
    for (int i = 0; i < 50; ++i) {
        // Each target is built from the position reached so far, so a missed move is never made
        // up. Fifty moves of 0.05 add up to 2.5 and take the pusher from -2 to 0.5.
        kin.movePosition(pusher.transform().position() + Vector3(0.05f, 0, 0));
        frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-3f);
    // The pusher's right face ends at 1.0, so a crate that only touches it has its centre at 1.5.
    // The lower bound allows for some overlap.
    EXPECT_GT(crate.transform().position().x, 1.2f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeTheNamedAxes) {
    GameObject& go = box("Body", Vector3(0, 10, 0));
    Rigidbody& rb = body(go);
    rb.setConstraints(kFreezePositionY | kFreezeRotationX | kFreezeRotationZ);
    // The upward speed of 5 and gravity both act on the frozen y axis, while x stays free and
    // covers about 0.5 in the half second.
    rb.setVelocity(Vector3(1, 5, 0));
    rb.setAngularVelocity(Vector3(2, 3, 4));
    seconds(0.5f);
    EXPECT_NEAR(go.transform().position().y, 10, 1e-4f);
    EXPECT_GT(go.transform().position().x, 0.4f);
    const Vector3 w = rb.angularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0);
    EXPECT_FLOAT_EQ(w.z, 0);
    // The spin about y starts at 3 and may lose a little to damping, so only a lower bound is
    // checked. The frozen axes must read exactly 0.
    EXPECT_GT(w.y, 2.5f);
    const Vector3 up = go.transform().up();
    EXPECT_NEAR(up.y, 1, 1e-4f);  // turned about y only
}

TEST_F(RigidbodyTest, DragSlowsByItsShareOfTheVelocityEachStep) {
    GameObject& go = box("Body", Vector3(0, 10, 0));
    Rigidbody& rb = body(go);
    rb.setUseGravity(false);
    rb.setDrag(5);
    rb.setVelocity(Vector3(10, 0, 0));
    frames(1);
    // One step takes off 5 × 0.02 = 0.1 of the speed, leaving 9.0. An exponential decay would
    // leave about 9.05, which the tolerance tells apart.
    EXPECT_NEAR(rb.velocity().x, 10 * (1 - 5 * kStep), 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayFromTheCentreAndFadesWithDistance) {
    // Builds a lone body at the given point and returns the velocity the blast gives it. The
    // velocity is read without another step, so the impulse has to show at once, and it is copied
    // before the object goes.
    auto pushed = [&](const Vector3& at) {
        GameObject& go = box("Body", at);
        Rigidbody& rb = body(go);
        rb.setUseGravity(false);
        frames(1);
        rb.addExplosionForce(100, Vector3(0), 10, 0, ForceMode::Impulse);
        const Vector3 v = rb.velocity();
        engine->destroyImmediate(&go);
        return v;
    };
    // Distances 3 and 7 lie inside the radius of 10 and 20 lies beyond it. The first two use
    // different axes, so the direction of the push is checked as well as its strength.
    const Vector3 near = pushed(Vector3(3, 0, 0));
    const Vector3 far = pushed(Vector3(0, 0, 7));
    const Vector3 outside = pushed(Vector3(20, 0, 0));
    EXPECT_GT(near.x, 0);
    EXPECT_NEAR(near.y, 0, 1e-4f);
    EXPECT_GT(far.z, 0);
    EXPECT_GT(near.x, far.z);
    EXPECT_EQ(outside, Vector3(0));
}

// Sleeping must never hide a change: each case disturbs a crate asleep on the floor.
TEST_F(RigidbodyTest, SleepingBodyWakesForWhatChangesAroundIt) {
    struct Case {
        const char* name;
        // Gets the fixture, to add objects and run frames, and the floor under the sleeping crate.
        std::function<void(PhysicsTest& t, GameObject& ground)> disturb;
    };
    const Case cases[] = {
        {"floor switched off",
         [](PhysicsTest&, GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }},
        {"floor's object deactivated", [](PhysicsTest&, GameObject& g) { g.setActive(false); }},
        {"static wall moved into it",
         [](PhysicsTest& t, GameObject&) {
             GameObject& wall = t.box("Wall", Vector3(-5, 0.5f, 0));
             // One frame lets physics take the wall in at its first place, so the next line moves
             // a known static collider rather than adding a new one.
             t.frames(1);
             // The wall's right face lands at -0.1 while the crate's left face is at -0.5, so they
             // overlap by 0.4 and the crate has to be pushed out.
             wall.transform().setPosition(Vector3(-0.6f, 0.5f, 0));
         }},
        {"kinematic body swept into it",
         [](PhysicsTest& t, GameObject&) {
             GameObject& pusher = t.box("Pusher", Vector3(-2, 0.5f, 0));
             Rigidbody& rb = t.body(pusher, true);
             // Twenty moves of 0.1 carry the pusher from -2 to 0, right where the crate sleeps.
             for (int i = 0; i < 20; ++i) {
                 rb.movePosition(pusher.transform().position() + Vector3(0.1f, 0, 0));
                 t.frames(1);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since the previous one may have lost its floor or gained a
        // wall. References from the last round must not be used after this.
        engine = std::make_unique<Engine>();
        GameObject& ground = floor();
        GameObject& crate = box("Crate", Vector3(0, 0.5f, 0));
        Rigidbody& rb = body(crate);
        seconds(3);
        ASSERT_TRUE(rb.isSleeping());
        c.disturb(*this, ground);
        seconds(0.5f);
        // Measures distance from the resting place in any direction, because some cases make the
        // crate fall and others push it sideways.
        const Vector3 moved = crate.transform().position() - Vector3(0, 0.5f, 0);
        EXPECT_GT(glm::length(moved), 0.05f);
    }
}

// A floor switched off over a step and on again holds what lands on it, where it stands now.
TEST_F(RigidbodyTest, AFloorSwitchedOnAgainHoldsWhatLandsOnIt) {
    // With 0 the floor returns where it was; with 3 it moves while its collider is off, and the
    // pose from before the switch would be wrong.
    for (const float moveDown : {0.0f, 3.0f}) {
        SCOPED_TRACE(moveDown);
        engine = std::make_unique<Engine>();
        GameObject& ground = floor();
        frames(1);
        BoxCollider& collider = *ground.getComponent<BoxCollider>();
        collider.setEnabled(false);
        frames(2);
        ground.transform().setPosition(ground.transform().position() - Vector3(0, moveDown, 0));
        collider.setEnabled(true);
        GameObject& crate = box("Crate", Vector3(0, 1, 0));
        body(crate);
        seconds(2);
        // The floor's top is at -moveDown, so the crate rests at 0.5 or -2.5. A floor held at its
        // old pose would stop it at 0.5 both times.
        EXPECT_NEAR(crate.transform().position().y, 0.5f - moveDown, 0.03f);
    }
}

TEST_F(RigidbodyTest, CollidersOnChildrenAreOnePartOfTheirBody) {
    floor();
    GameObject& root = engine->createObject("Cart");
    root.transform().setPosition(Vector3(0, 2, 0));
    // The root has a body but no collider of its own; the two boxes below it give the body its
    // shape.
    Rigidbody& rb = body(root);
    GameObject& left = box("Left", Vector3(-1, 2, 0), Vector3(1), &root);
    GameObject& right = box("Right", Vector3(1, 2, 0), Vector3(1), &root);
    seconds(2);
    // Both parts rest on the floor together; the children ride along with the body.
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(left.transform().position().y, right.transform().position().y, 0.02f);
    EXPECT_EQ(left.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(right.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // Without the body its colliders stay where they are, as static ones.
    engine->destroyImmediate(&rb);
    seconds(0.5f);
    EXPECT_EQ(left.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The ray falls onto the left box from above. It must hit the child itself, which shows that
    // the collider outlived the body and did not drop through the floor.
    ASSERT_TRUE(Physics::raycast(Vector3(-1, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject, &left);
}

TEST_F(RigidbodyTest, DesignerFieldsComeFromTemplateDataAndSurviveACopy) {
    testsupport::TempDir assets;
    std::filesystem::create_directories(assets.path() / "templates");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the engine reads it.
    std::ofstream(assets.path() / "templates" / "Crate.prefab.json") << R"({
        "name": "Crate",
        "components": [
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.1, "useGravity": false,
             "isKinematic": true, "constraints": 6},
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]},
            {"type": "SphereCollider", "radius": 0.25},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2},
            {"type": "CharacterController", "radius": 0.4, "height": 1.8, "stepOffset": 0.2,
             "slopeLimit": 30, "skinWidth": 0.05}
        ]})";
    EngineConfig config;
    config.assetDir = assets.path();
    // The fixture's first engine was built without an asset folder, so it is replaced by one that
    // points at the temporary directory before anything is loaded.
    engine = std::make_unique<Engine>(config);
    auto tpl = engine->assets().load<Template>("templates/Crate");
    ASSERT_TRUE(tpl);
    GameObject* original = engine->instantiate(*tpl);
    ASSERT_NE(original, nullptr);
    // The list is built before the loop starts, so the copy is taken from the live original and
    // not from the template. Both must then pass the same checks.
    for (GameObject* go : {original, engine->instantiate(*original)}) {
        ASSERT_NE(go, nullptr);
        const Rigidbody& rb = *go->getComponent<Rigidbody>();
        EXPECT_FLOAT_EQ(rb.mass(), 3);
        EXPECT_FLOAT_EQ(rb.drag(), 0.5f);
        EXPECT_FLOAT_EQ(rb.angularDrag(), 0.1f);
        EXPECT_FALSE(rb.useGravity());
        EXPECT_TRUE(rb.isKinematic());
        // The template's 6 is the combined bits of these two flags.
        EXPECT_EQ(rb.constraints(), kFreezePositionY | kFreezePositionZ);
        const BoxCollider& bc = *go->getComponent<BoxCollider>();
        EXPECT_TRUE(bc.isTrigger());
        EXPECT_EQ(bc.center(), Vector3(0, 1, 0));
        EXPECT_EQ(bc.size(), Vector3(2, 3, 4));
        EXPECT_FLOAT_EQ(go->getComponent<SphereCollider>()->radius(), 0.25f);
        const CapsuleCollider& cap = *go->getComponent<CapsuleCollider>();
        EXPECT_FLOAT_EQ(cap.radius(), 0.3f);
        EXPECT_FLOAT_EQ(cap.height(), 1.5f);
        EXPECT_EQ(cap.direction(), 2);
        const CharacterController& cc = *go->getComponent<CharacterController>();
        EXPECT_FLOAT_EQ(cc.radius(), 0.4f);
        EXPECT_FLOAT_EQ(cc.height(), 1.8f);
        EXPECT_FLOAT_EQ(cc.stepOffset(), 0.2f);
        EXPECT_FLOAT_EQ(cc.slopeLimit(), 30);
        EXPECT_FLOAT_EQ(cc.skinWidth(), 0.05f);
    }
}

}  // namespace
}  // namespace engine::test
