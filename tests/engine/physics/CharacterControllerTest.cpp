/*
 * Walks a capsule character through small worlds and checks where it ends up, which sides it
 * reports hitting and whether it is grounded. A test builds the floor and obstacles, creates the
 * character, then moves it and reads its state. Expected positions follow from the capsule's size
 * and the obstacles' faces, with the skin width as slack.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    // A standard capsule: radius 0.5, height 2, so it stands with its origin 1 above the ground.
    CharacterController& character(const Vector3& at) {
        GameObject& go = engine->createObject("Hero");
        go.transform().setPosition(at);
        return go.addComponent<CharacterController>();
    }
    // The speed is not a distance per frame: 50 calls at 4 are expected to cover roughly 4 units.
    // Gravity acts even at zero speed, so walking with Vector3(0) lets the character fall or
    // settle.
    void walk(CharacterController& cc, const Vector3& speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.simpleMove(speed);
            PhysicsTest::frames(1);
        }
    }
};

TEST_F(CharacterControllerTest, StandsOnAFloorAndReportsGrounded) {
    floor();
    CharacterController& cc = character(Vector3(0, 1, 0));
    walk(cc, Vector3(0), 20);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 1, cc.skinWidth() + 1e-3f);
    EXPECT_LT(glm::length(cc.velocity()), 0.01f);
}

TEST_F(CharacterControllerTest, FallsUnderGravityUntilItLands) {
    floor();
    CharacterController& cc = character(Vector3(0, 6, 0));
    walk(cc, Vector3(0), 5);
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(cc.velocity().y, -0.5f);
    walk(cc, Vector3(0), 100);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 1, cc.skinWidth() + 1e-3f);
}

TEST_F(CharacterControllerTest, WallsStopItAndItSlidesAlongThem) {
    floor();
    // The near face is at x = 3 - 0.5 = 2.5, and the wall runs from z = -10 to 10, so the slide
    // never reaches its end.
    box("Wall", Vector3(3, 1, 0), Vector3(1, 2, 20));
    CharacterController& cc = character(Vector3(0, 1, 0));
    walk(cc, Vector3(0), 2);
    walk(cc, Vector3(4, 0, 4), 50);
    const Vector3 p = cc.transform().position();
    EXPECT_LE(p.x, 2.5f - 0.5f + 1e-3f);
    // Together with the upper bound of 2, this proves the character reached the wall rather than
    // stopping early.
    EXPECT_GT(p.x, 1.9f);
    EXPECT_GT(p.z, 3.5f);  // kept going along the wall
    EXPECT_TRUE(cc.collisionFlags() & kCollidedSides);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToItsStepOffsetOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        // A new engine drops the step and hero of the previous case.
        engine = std::make_unique<Engine>();
        floor();
        box("Step", Vector3(3, c.stepHeight / 2, 0), Vector3(2, c.stepHeight, 4));
        CharacterController& cc = character(Vector3(0, 1, 0));
        walk(cc, Vector3(0), 2);
        walk(cc, Vector3(3, 0, 0), 60);
        const Vector3 p = cc.transform().position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, 1 + c.stepHeight, cc.skinWidth() + 0.01f);
            EXPECT_GT(p.x, 3);
        } else {
            // Blocked: still at floor height, with its centre a radius short of the step's face at
            // x = 2.
            EXPECT_NEAR(p.y, 1, cc.skinWidth() + 0.01f);
            EXPECT_LT(p.x, 2 - 0.5f + 0.01f);
        }
        EXPECT_TRUE(cc.isGrounded());
    }
}

TEST_F(CharacterControllerTest, MoveReportsWhatItHit) {
    floor();
    box("Ceiling", Vector3(0, 3, 0), Vector3(4, 1, 4));
    CharacterController& cc = character(Vector3(0, 1.1f, 0));
    EXPECT_EQ(cc.move(Vector3(0, -0.5f, 0)), kCollidedBelow);
    // The ceiling's underside is at 2.5 and the capsule reaches 1 above its origin, so the move of
    // 2 ends near 1.5.
    EXPECT_EQ(cc.move(Vector3(0, 2, 0)), kCollidedAbove);
    EXPECT_NEAR(cc.transform().position().y, 1.5f, cc.skinWidth() + 1e-3f);
    EXPECT_FALSE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, OtherCollidersSeeItAndTriggersNoticeIt) {
    floor();
    GameObject& zone = trigger("Zone", Vector3(4, 1, 0), Vector3(1, 2, 2));
    ContactLog& zoneLog = zone.addComponent<ContactLog>();
    CharacterController& cc = character(Vector3(0, 1, 0));
    walk(cc, Vector3(0), 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3(0, 1, -5), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject, &cc.gameObject());
    walk(cc, Vector3(4, 0, 0), 50);
    // The walk ends inside the zone, hence one enter and no exit.
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"trigger+:Hero"}));
    EXPECT_GT(cc.transform().position().x, 3.5f);  // a trigger does not block it
}

}  // namespace
}  // namespace engine::test
