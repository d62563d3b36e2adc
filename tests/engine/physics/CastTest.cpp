/*
 * Tests what line casts, raycasts and sphere overlaps report, above all when colliders move,
 * change layer, switch off or go away between queries. The tests build walls with the fixture's
 * box, trigger and body helpers and run a frame so that the physics world takes them in. Many then
 * change something and query with no step in between, as a query must see transforms and settings
 * as they are at that moment. Expected points come from the near face: a box of size 1 centred at
 * x = 3 is met at 2.5.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Layers.h"

namespace engine::test {
namespace {

using CastTest = PhysicsTest;

// Three walls across the x axis; each case changes the world and names the wall a line from the
// origin to x = 12 must hit first (empty: none).
TEST_F(CastTest, LineCastReturnsTheNearestColliderItMaySee) {
    struct Case {
        const char* name;
        std::function<void(GameObject& a, GameObject& b, GameObject& c)> change;
        uint32_t mask;
        const char* expected;
    };
    const int water = Layers::nameToLayer("Water");
    // A negative index would make the shifts by water below undefined, so the test stops here.
    ASSERT_GE(water, 0);
    const Case cases[] = {
        {"nearest of several", [](auto&, auto&, auto&) {}, Layers::kDefaultRaycastMask, "A"},
        {"layer outside the mask", [&](auto& a, auto&, auto&) { a.setLayer(water); },
         Layers::kDefaultRaycastMask & ~(1u << water), "B"},
        {"ignore-raycast layer", [](auto& a, auto&, auto&) { a.setLayer(Layers::kIgnoreRaycast); },
         Layers::kDefaultRaycastMask, "B"},
        {"switched-off collider",
         [](auto& a, auto& b, auto&) {
             // The lambda's parameters are auto, so a's type depends on the call, and "template"
             // is needed for the compiler to read <BoxCollider> as a template argument.
             a.template getComponent<BoxCollider>()->setEnabled(false);
             b.template getComponent<BoxCollider>()->setEnabled(false);
         },
         Layers::kDefaultRaycastMask, "C"},
        {"inactive objects",
         [](auto& a, auto& b, auto& c) {
             a.setActive(false);
             b.setActive(false);
             c.setActive(false);
         },
         Layers::kDefaultRaycastMask, ""},
        {"switched off and on again",
         [](auto& a, auto&, auto&) {
             a.template getComponent<BoxCollider>()->setEnabled(false);
             a.template getComponent<BoxCollider>()->setEnabled(true);
         },
         Layers::kDefaultRaycastMask, "A"},
        {"only its own layer", [&](auto&, auto& b, auto&) { b.setLayer(water); }, 1u << water, "B"},
        {"layer changed back after a cast saw it elsewhere",
         [&](auto& a, auto&, auto&) {
             a.setLayer(water);
             RaycastHit first;
             // This cast makes the world take in the new layer before it is changed back; putting
             // the old layer back must then count as a change of its own.
             EXPECT_TRUE(Physics::linecast(Vector3(0), Vector3(12, 0, 0), first,
                                           Layers::kDefaultRaycastMask & ~(1u << water)));
             EXPECT_EQ(first.gameObject->name(), "B");
             a.setLayer(0);  // "Default"
         },
         Layers::kDefaultRaycastMask & ~(1u << water), "A"},
        {"layer changed while switched off over a step",
         [&](auto& a, auto&, auto&) {
             a.template getComponent<BoxCollider>()->setEnabled(false);
             frames(1);
             a.setLayer(water);
             a.template getComponent<BoxCollider>()->setEnabled(true);
         },
         Layers::kDefaultRaycastMask & ~(1u << water), "B"},
        {"a body's layer changed after it joined",
         [&](auto& a, auto&, auto&) {
             // Kinematic, so no force can carry A off the line during the step. The layer must
             // then reach a collider that already belongs to a body.
             a.template addComponent<Rigidbody>().setKinematic(true);
             frames(1);
             a.setLayer(water);
         },
         Layers::kDefaultRaycastMask & ~(1u << water), "B"},
        {"moved out of the way this frame",
         [](auto& a, auto&, auto&) { a.transform().setPosition(Vector3(3, 10, 0)); },
         Layers::kDefaultRaycastMask, "B"},
        {"moved beyond the end",
         [](auto& a, auto& b, auto& c) {
             // A's near face is now at 13 - 0.5 = 12.5, past the end of the line at 12.
             a.transform().setPosition(Vector3(13, 0, 0));
             b.transform().setPosition(Vector3(14, 0, 0));
             c.transform().setPosition(Vector3(15, 0, 0));
         },
         Layers::kDefaultRaycastMask, ""},
        {"carried away by a parent without physics",
         [this](auto& a, auto&, auto&) {
             GameObject& carrier = engine->createObject("Carrier");
             // Only the parent moves. A's own local position stays the same, yet its world
             // position goes to y = 10, off the line.
             a.transform().setParent(&carrier.transform());
             carrier.transform().setPosition(Vector3(0, 10, 0));
         },
         Layers::kDefaultRaycastMask, "B"},
        {"moved while switched off, then switched on",
         [](auto& a, auto&, auto&) {
             a.template getComponent<BoxCollider>()->setEnabled(false);
             a.transform().setPosition(Vector3(3, 10, 0));
             a.template getComponent<BoxCollider>()->setEnabled(true);
         },
         Layers::kDefaultRaycastMask, "B"},
        {"moved, then destroyed before any cast",
         [this](auto& a, auto&, auto&) {
             // Raised by only 0.1, A (half height 0.5) would still stand in the way, so a hit on B
             // shows that it is gone. The destroy comes with the move not yet seen by a cast.
             a.transform().setPosition(Vector3(3, 0.1f, 0));
             engine->destroyImmediate(&a);
         },
         Layers::kDefaultRaycastMask, "B"},
        {"moved back into the way after a cast saw it gone",
         [](auto& a, auto&, auto&) {
             a.transform().setPosition(Vector3(3, 10, 0));
             // The short line ends at x = 4, before B's face at 5.5, so with A away it meets
             // nothing.
             EXPECT_FALSE(Physics::linecast(Vector3(0), Vector3(4, 0, 0)));
             a.transform().setPosition(Vector3(3, 0, 0));
         },
         Layers::kDefaultRaycastMask, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<Engine>();
        GameObject& a = box("A", Vector3(3, 0, 0));
        GameObject& b = box("B", Vector3(6, 0, 0));
        GameObject& w = box("C", Vector3(9, 0, 0));
        frames(1);
        c.change(a, b, w);
        RaycastHit hit;
        const bool any = Physics::linecast(Vector3(0), Vector3(12, 0, 0), hit, c.mask);
        EXPECT_EQ(any, std::string(c.expected) != "");
        EXPECT_EQ(Physics::linecast(Vector3(0), Vector3(12, 0, 0), c.mask), any);
        if (any) {
            EXPECT_EQ(hit.gameObject->name(), c.expected);
        }
    }
}

// A collider switched off over at least one step (as pooled objects are), changed while off, and
// switched on again: while off no cast sees it; once on, casts see it as it is now. Also for one
// switched off before its first step (a pool filled ahead of play).
TEST_F(CastTest, AColliderSwitchedOffOverStepsComesBackAsItIsNow) {
    struct Case {
        const char* name;
        std::function<void(GameObject& a)> whileOff;
        const char* expected;  // the first wall a line from the origin along +x meets
        // The near face after the change: moved to 4.5 gives 4.5 - 0.5 = 4, grown to size 3 gives
        // 3 - 1.5 = 1.5, and scaled by 2 gives 3 - 1 = 2.
        float hitX;            // where it meets it
        bool underBody;
    };
    const Case cases[] = {
        {"unchanged", [](GameObject&) {}, "A", 2.5f, false},
        {"moved along the line", [](GameObject& a) { a.transform().setPosition(Vector3(4.5f, 0, 0)); }, "A",
         4, false},
        {"moved out of the way", [](GameObject& a) { a.transform().setPosition(Vector3(3, 10, 0)); }, "B",
         5.5f, false},
        {"grown", [](GameObject& a) { a.getComponent<BoxCollider>()->setSize(Vector3(3, 1, 1)); }, "A", 1.5f,
         false},
        {"scaled", [](GameObject& a) { a.transform().setLocalScale(Vector3(2, 1, 1)); }, "A", 2, false},
        {"made a trigger, which the cast leaves out",
         [](GameObject& a) { a.getComponent<BoxCollider>()->setTrigger(true); }, "B", 5.5f, false},
        {"put under a body",
         [this](GameObject& a) {
             GameObject& carrier = engine->createObject("Carrier");
             carrier.transform().setPosition(Vector3(3, 0, 0));
             body(carrier, true);
             // Parenting keeps the world position: A stays at x = 3 instead of going to 3 + 3, so
             // it is still met at 2.5.
             a.transform().setParent(&carrier.transform());
         },
         "A", 2.5f, true},
    };
    for (const bool offFromTheStart : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(offFromTheStart ? "off before its first step" : "off after steps in the world");
            engine = std::make_unique<Engine>();
            GameObject& a = box("A", Vector3(3, 0, 0));
            box("B", Vector3(6, 0, 0));
            BoxCollider& collider = *a.getComponent<BoxCollider>();
            if (offFromTheStart) collider.setEnabled(false);
            frames(1);
            // Triggers are left out, so the trigger case passes through A and meets B.
            auto firstHit = [](RaycastHit& hit) {
                return Physics::linecast(Vector3(0), Vector3(12, 0, 0), hit, Layers::kDefaultRaycastMask,
                                         QueryTriggers::Ignore);
            };
            RaycastHit hit;
            for (int round = 0; round < 2; ++round) {  // the second time it goes off from where it came back
                collider.setEnabled(false);
                for (int i = 0; i < 3; ++i) {
                    // B is on the line throughout, so a hit is expected; ASSERT stops the test
                    // before hit.gameObject is used if there is none.
                    ASSERT_TRUE(firstHit(hit));
                    EXPECT_EQ(hit.gameObject->name(), "B");
                    frames(1);
                }
                // Changed only in the first round. The second goes off and on with no change and
                // must give the same answer.
                if (round == 0) c.whileOff(a);
                collider.setEnabled(true);
                for (int i = 0; i < 2; ++i) {  // before its first step back and after it
                    ASSERT_TRUE(firstHit(hit));
                    EXPECT_EQ(hit.gameObject->name(), c.expected);
                    EXPECT_NEAR(hit.point.x, c.hitX, 1e-3f);
                    if (std::string(c.expected) == "A") {
                        EXPECT_EQ(hit.rigidbody != nullptr, c.underBody);
                    }
                    frames(1);
                }
            }
        }
}

// What a collider that went leaves behind serves the next one to come in; nothing of the old one
// (its kind, shape, place or body) carries over.
TEST_F(CastTest, CollidersComingInAfterOthersWentAreAsTheyAre) {
    std::vector<GameObject*> gone = {&box("Body", Vector3(3, 0, 0)),
                                     &trigger("Trigger", Vector3(6, 0, 0), Vector3(3)),
                                     &box("Wall", Vector3(9, 0, 0))};
    body(*gone[0], true);
    frames(1);
    for (GameObject* g : gone) engine->destroy(g);
    frames(1);
    // The newcomers differ from what went: a solid box of size 2 where a trigger of size 3 was,
    // and a box of half the old size at x = 3.
    box("Fresh", Vector3(6, 0, 0), Vector3(2));
    GameObject& carried = box("Carried", Vector3(3, 0, 0), Vector3(0.5f));
    body(carried, true);
    frames(1);
    auto firstHit = [](RaycastHit& hit) {
        // Triggers are included, so one left over from before would be met and noticed.
        return Physics::linecast(Vector3(0), Vector3(12, 0, 0), hit, Layers::kDefaultRaycastMask,
                                 QueryTriggers::Collide);
    };
    RaycastHit hit;
    ASSERT_TRUE(firstHit(hit));
    EXPECT_EQ(hit.gameObject->name(), "Carried");
    // 3 - 0.25 = 2.75; the old box of size 1 would be met at 2.5.
    EXPECT_NEAR(hit.point.x, 2.75f, 1e-3f);
    EXPECT_NE(hit.rigidbody, nullptr);
    engine->destroy(&carried);
    frames(1);
    ASSERT_TRUE(firstHit(hit));
    EXPECT_EQ(hit.gameObject->name(), "Fresh");
    // 6 - 1 = 5; the old trigger's size of 3 would give 4.5.
    EXPECT_NEAR(hit.point.x, 5, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(hit.collider->isTrigger());
}

// The world finds what follows a moved transform through a note on the transform when one entry
// alone follows it. Here the note goes stale every way it can: its entry leaves and comes back
// for another object, a second follower joins, and leaves again. Every move must still reach the
// mover's own entries and nothing else.
TEST_F(CastTest, MovesReachTheirOwnEntriesWhateverFollowedTheTransformBefore) {
    GameObject& mover = box("Mover", Vector3(3, 10, 0));
    frames(1);
    engine->destroyImmediate(mover.getComponent<BoxCollider>());
    GameObject& other = box("Other", Vector3(6, 0, 0));  // takes the mover's old entry
    frames(1);
    auto& solid = mover.addComponent<BoxCollider>();
    // A second collider on the same transform, so two entries follow it until the sensor is
    // destroyed below.
    auto& sensor = mover.addComponent<BoxCollider>();
    sensor.setTrigger(true);
    sensor.setSize(Vector3(3));
    frames(1);
    engine->destroyImmediate(&sensor);
    frames(1);
    auto firstHit = [] {
        RaycastHit hit;
        const bool any = Physics::linecast(Vector3(0), Vector3(12, 0, 0), hit, Layers::kDefaultRaycastMask,
                                           QueryTriggers::Collide);
        return any ? hit.gameObject->name() : std::string();
    };
    // No step runs from here on: each move or resize has to show in the very next cast.
    EXPECT_EQ(firstHit(), "Other");
    mover.transform().setPosition(Vector3(3, 0, 0));
    EXPECT_EQ(firstHit(), "Mover");
    solid.setSize(Vector3(0.5f));
    mover.transform().setPosition(Vector3(8, 0, 0));
    // Mover now stands behind Other; if the move had been missed, the line would still meet Mover
    // near x = 3.
    EXPECT_EQ(firstHit(), "Other");
    other.transform().setPosition(Vector3(6, 10, 0));
    EXPECT_EQ(firstHit(), "Mover");
    mover.transform().setPosition(Vector3(8, 10, 0));
    // Both are 10 above the line, so a hit would come from an entry left in an old place.
    EXPECT_EQ(firstHit(), "");
}

TEST_F(CastTest, HitReportsPointNormalDistanceAndOwner) {
    // Reaches from x = 4 to 6 and y = -2 to 2, so the ray at y = 1 meets its face at 4.
    GameObject& wall = box("Wall", Vector3(5, 0, 0), Vector3(2, 4, 4));
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3(0, 1, 0), Vector3(3, 0, 0), hit));  // direction need not be unit
    // In world units: a direction of length 3 does not turn 4 into 4 / 3.
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    EXPECT_EQ(hit.collider, wall.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(Physics::raycast(Vector3(0, 1, 0), Vector3(1, 0, 0), 3.9f));
    EXPECT_TRUE(Physics::raycast(Vector3(0, 1, 0), Vector3(1, 0, 0), 4.1f));
    EXPECT_FALSE(Physics::raycast(Vector3(0, 1, 0), Vector3(-1, 0, 0)));
    EXPECT_FALSE(Physics::raycast(Vector3(0, 1, 0), Vector3(0), hit));
}

TEST_F(CastTest, ScaleRotationAndCentreShapeWhatIsHit) {
    GameObject& wide = box("Wide", Vector3(0, 0, 10));
    // Scaled by 4, the box reaches x = 2, so the ray at 1.8 hits; unscaled it would reach only
    // 0.5.
    wide.transform().setLocalScale(Vector3(4, 1, 1));
    GameObject& turned = box("Turned", Vector3(0, 0, -10), Vector3(1, 1, 6));
    // A quarter turn about y lays the 6-long z side along x, so it spans x from -3 to 3.
    turned.transform().setEulerAngles(Vector3(0, 90, 0));
    GameObject& offset = box("Offset", Vector3(0, -10, 0));
    // The offset moves the box to z from 1.5 to 2.5 while its object stays at z = 0, so a ray down
    // at z = 0 misses and one at z = 2 hits.
    offset.getComponent<BoxCollider>()->setCenter(Vector3(0, 0, 2));
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3(1.8f, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject, &wide);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::raycast(Vector3(-20, 0, -10), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject, &turned);
    EXPECT_NEAR(hit.point.x, -3, 1e-3f);
    EXPECT_FALSE(Physics::raycast(Vector3(0, -5, 0), Vector3(0, -1, 0), 20));
    ASSERT_TRUE(Physics::raycast(Vector3(0, -5, 2), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject, &offset);

    // The bounds lie along the world axes, so the turn swaps the half sizes: 3 along x and 0.5
    // along z.
    const Bounds b = turned.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, 3, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
}

TEST_F(CastTest, TriggersAreHitUnlessTheQueryLeavesThemOut) {
    trigger("Zone", Vector3(3, 0, 0));
    box("Wall", Vector3(6, 0, 0));
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::linecast(Vector3(0), Vector3(10, 0, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Zone");
    ASSERT_TRUE(Physics::linecast(Vector3(0), Vector3(10, 0, 0), hit, Layers::kDefaultRaycastMask,
                                  QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(CastTest, PartsOfABodyAreHitAsThemselves) {
    GameObject& root = engine->createObject("Body");
    root.transform().setPosition(Vector3(0, 5, 0));
    Rigidbody& rb = body(root, true);
    // The positions are in world space, though root is the parent: the head is centred at y = 6
    // and the feet at 4.
    GameObject& head = box("Head", Vector3(0, 6, 0), Vector3(0.5f), &root);
    box("Feet", Vector3(0, 4, 0), Vector3(0.5f), &root);
    head.setLayer(Layers::kIgnoreRaycast);
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Feet");  // the head's layer is left out by default
    // The body is on the parent, yet the hit names it alongside the part that was met.
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(Physics::raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 100, Layers::kAll));
    EXPECT_EQ(hit.gameObject, &head);
    // The body moved by its transform carries its parts for casts at once.
    root.transform().setPosition(Vector3(20, 5, 0));
    EXPECT_FALSE(Physics::raycast(Vector3(0, 10, 0), Vector3(0, -1, 0)));
    EXPECT_TRUE(Physics::raycast(Vector3(20, 10, 0), Vector3(0, -1, 0)));
}

TEST_F(CastTest, RaycastAllListsEveryHitNearestFirst) {
    // Made out of order, so the order of the hits cannot come from the order of creation.
    box("Far", Vector3(0, 0, 9));
    box("Near", Vector3(0, 0, 3));
    GameObject& ball = engine->createObject("Ball");
    ball.transform().setPosition(Vector3(0, 0, 6));
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    frames(1);
    const auto hits = Physics::raycastAll(Vector3(0), Vector3(0, 0, 1), 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Near");
    EXPECT_EQ(hits[1].gameObject->name(), "Ball");
    EXPECT_EQ(hits[2].gameObject->name(), "Far");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
}

TEST_F(CastTest, OverlapSphereFindsWhatTouchesIt) {
    box("Inside", Vector3(0));
    // Near face at 2.4 - 0.5 = 1.9, just inside the radius of 2; the one at 4 starts at 3.5.
    box("Touching", Vector3(2.4f, 0, 0));
    box("Outside", Vector3(4, 0, 0));
    GameObject& pill = engine->createObject("Pill");
    pill.transform().setPosition(Vector3(0, 0, 2.2f));
    pill.addComponent<CapsuleCollider>().setDirection(2);
    frames(1);
    std::vector<std::string> names;
    for (Collider* c : Physics::overlapSphere(Vector3(0), 2)) names.push_back(c->gameObject().name());
    // Sorted, so the check does not rest on the order the overlap returns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Pill", "Touching"}));
}

}  // namespace
}  // namespace engine::test
