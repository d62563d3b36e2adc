// Placement maths: local and world, reparenting, scale, look-at and the Euler convention
// (z, then x, then y; left-handed, Y up, +Z forward).
#include <gtest/gtest.h>

#include <cmath>

#include "CoreProbes.h"

namespace coretest {
namespace {

using namespace engine;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    // The distance may equal tol. A NaN in either vector makes the comparison false, so it ends in
    // the failure message, which prints both vectors.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class TransformMaths : public CoreTest {
protected:
    // The parent goes in as its GameObject, and a null parent makes a root object. The object
    // lives in the fixture's engine, so the reference is good only while that object exists.
    Transform& make(const char* name, Transform* parent = nullptr) {
        return engine().createObject(name, parent ? &parent->gameObject() : nullptr).transform();
    }
};

// One parent placement, a point in that parent's space and the world point it must land on, which
// follows from scaling first, then rotating, then moving.
struct PlacementCase {
    const char* what;
    Vector3 parentPosition, parentEuler, parentScale, childLocal, world;
};
// GoogleTest finds this by argument-dependent lookup and prints a case by its label instead of
// dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

// Adding WithParamInterface to the fixture, rather than deriving from TestWithParam, keeps make()
// and the engine available to the parameterised test.
class WorldPlacement : public TransformMaths, public testing::WithParamInterface<PlacementCase> {};

TEST_P(WorldPlacement, ChildWorldPositionFollowsTheParent) {
    const PlacementCase c = GetParam();
    Transform& parent = make("Parent");
    parent.setPosition(c.parentPosition);
    parent.setEulerAngles(c.parentEuler);
    parent.setLocalScale(c.parentScale);
    Transform& child = make("Child", &parent);
    child.setLocalPosition(c.childLocal);
    // The same pair of points is checked by three routes: the child's own world position, the
    // parent's mapping outwards and its mapping back. The way back divides by the parent's scale,
    // so a case with a zero scale on some axis could not pass.
    EXPECT_TRUE(near(child.position(), c.world)) << c.what;
    EXPECT_TRUE(near(parent.transformPoint(c.childLocal), c.world)) << c.what;
    EXPECT_TRUE(near(parent.inverseTransformPoint(c.world), c.childLocal)) << c.what;

    // Setting the world position writes the matching local one.
    child.setPosition(c.world + Vector3(0, 1, 0));
    // Reading the local position back through the parent proves the conversion. Under the doubled
    // parent, one world unit up has to become half a local unit.
    EXPECT_TRUE(near(parent.transformPoint(child.localPosition()), c.world + Vector3(0, 1, 0))) << c.what;
}

// In the first case (1, 0, 0) doubles to (2, 0, 0), the quarter turn about Y carries +X to -Z
// giving (0, 0, -2), and the parent's position makes it (10, 0, -2). The uneven scale has no
// rotation: (1, 2, 3) plus (1, 1, 1) is (2, 3, 4).
INSTANTIATE_TEST_SUITE_P(
    Parents, WorldPlacement,
    testing::Values(
        PlacementCase{"turned right and doubled", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {10, 0, -2}},
        PlacementCase{"rolled left", {0, 1, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 2, 0}},
        PlacementCase{"pitched down", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        PlacementCase{"scaled unevenly", {1, 1, 1}, {0, 0, 0}, {1, 2, 3}, {1, 1, 1}, {2, 3, 4}}));

TEST_F(TransformMaths, SetParentKeepsWorldPlacementOrLocalValuesAsAsked) {
    Transform& parent = make("Parent");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale(Vector3(2));

    // A fresh child is used for each mode, since the first one ends up detached with values
    // already rewritten by two reparentings.
    for (bool keepWorld : {true, false}) {
        Transform& child = make(keepWorld ? "Kept" : "Local");
        child.setPosition({1, 2, 3});
        child.setEulerAngles({0, 45, 0});
        // Taken before setParent, because afterwards rotation() is the very value under test.
        const Quaternion worldRotation = child.rotation();
        child.setParent(&parent, keepWorld);
        EXPECT_EQ(child.parent(), &parent);
        if (keepWorld) {
            EXPECT_TRUE(near(child.position(), {1, 2, 3}));
            EXPECT_LT(math::angle(child.rotation(), worldRotation), 1e-3f);
            EXPECT_TRUE(near(child.lossyScale(), Vector3(1)));
            // The parent doubles everything, so a world scale of 1 can only be kept by a local
            // scale of 0.5.
            EXPECT_TRUE(near(child.localScale(), Vector3(0.5f)));
        } else {
            EXPECT_TRUE(near(child.localPosition(), {1, 2, 3}));
            // With local values kept, the child jumps in the world: (1, 2, 3) doubles to (2, 4,
            // 6), turns to (6, 4, -2) and ends at (16, 4, -2).
            EXPECT_TRUE(near(child.position(), parent.transformPoint({1, 2, 3})));
            EXPECT_TRUE(near(child.localEulerAngles(), {0, 45, 0}, 1e-3f));
        }
        // Detaching with the world placement kept must leave the child where the branch above
        // found it, so the expected point differs by mode.
        child.setParent(nullptr, true);
        EXPECT_EQ(child.parent(), nullptr);
        EXPECT_TRUE(near(child.position(), keepWorld ? Vector3(1, 2, 3) : parent.transformPoint({1, 2, 3})));
    }
}

// A refused setParent leaves the old parent in place, here none. Hanging A under its grandchild C
// would close a loop, and being its own parent is the shortest loop of all. Walking up from C must
// still end at A.
TEST_F(TransformMaths, SetParentRefusesToMakeACycle) {
    Transform& a = make("A");
    Transform& b = make("B", &a);
    Transform& c = make("C", &b);
    a.setParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    a.setParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(&c.root(), &a);
}

TEST_F(TransformMaths, ReparentingUnderAnInactiveParentDeactivates) {
    Probe& p = addProbe("P");
    GameObject& off = engine().createObject("Off");
    off.setActive(false);
    // P's own active flag is never touched; only its place under an inactive object switches it
    // off. That is why detaching it below is enough to make it active again.
    p.transform().setParent(&off.transform());
    EXPECT_FALSE(p.gameObject().activeInHierarchy());
    EXPECT_EQ(lifecycleOf("P").back(), "OnDisable");
    p.transform().setParent(nullptr);
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
}

TEST_F(TransformMaths, LossyScaleMultipliesDownTheChain) {
    Transform& a = make("A");
    Transform& b = make("B", &a);
    Transform& c = make("C", &b);
    a.setLocalScale({2, 3, 4});
    b.setLocalScale({0.5f, 1, 2});
    c.setLocalScale({1, 1, 3});
    // Per axis: 2 * 0.5 * 1 = 1, 3 * 1 * 1 = 3 and 4 * 2 * 3 = 24. Nothing in the chain is
    // rotated, so transforming a vector of ones gives the same numbers.
    EXPECT_TRUE(near(c.lossyScale(), {1, 3, 24}));
    EXPECT_TRUE(near(c.transformVector({1, 1, 1}), {1, 3, 24}));
}

TEST_F(TransformMaths, LookAtPointsForwardAtTheTargetAndKeepsUpright) {
    Transform& t = make("Eye");
    t.setPosition({1, 1, 1});
    // Seen from (1, 1, 1) the targets lie diagonally ahead, straight behind, up to the right and
    // down behind to the left.
    for (const Vector3 target : {Vector3(2, 1, 2), Vector3(1, 1, -5), Vector3(4, 5, 1), Vector3(-3, -2, 0)}) {
        t.lookAt(target);
        EXPECT_TRUE(near(t.forward(), glm::normalize(target - t.position())));
        // A level right vector rules out roll, but an upside-down pose has one too, hence the
        // check on up as well.
        EXPECT_NEAR(t.right().y, 0.0f, 1e-5f) << "no roll";
        EXPECT_GT(t.up().y, 0.0f);
    }
    t.lookAt({2, 1, 2});
    EXPECT_TRUE(near(t.eulerAngles(), {0, 45, 0}, 1e-3f));
    t.lookAt({1, 9, 1});  // straight up: forward still reaches it
    // Looking along the up axis leaves the roll undetermined, so only forward is checked here.
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
}

TEST_F(TransformMaths, EulerAnglesApplyZThenXThenY) {
    EXPECT_TRUE(near(math::euler(0, 90, 0) * vec3::forward, vec3::right));
    EXPECT_TRUE(near(math::euler(90, 0, 0) * vec3::forward, vec3::down));
    EXPECT_TRUE(near(math::euler(0, 0, 90) * vec3::right, vec3::up));
    // Orders disagree only when two axes turn at once.
    EXPECT_TRUE(near(math::euler(90, 90, 0) * vec3::forward, vec3::down)) << "x before y";
    // Turning z first takes right to up, and x then takes up to forward. In the other order x
    // leaves right alone and z ends at up.
    EXPECT_TRUE(near(math::euler(90, 0, 90) * vec3::right, vec3::forward)) << "z before x";
    EXPECT_TRUE(near(math::euler(0, 90, 90) * vec3::right, vec3::up)) << "z before y";
}

class EulerRoundTrip : public testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, AnglesReadBackAsTheSameRotation) {
    const Vector3 in = GetParam();
    const Quaternion q = math::euler(in);
    const Vector3 out = math::eulerAngles(q);
    // The rotations are compared, not the angles, because at a pitch of 90 or -90 degrees y and z
    // turn about the same line and many angle pairs describe one rotation.
    EXPECT_LT(math::angle(math::euler(out), q), 1e-2f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(out[i], 0.0f);
        EXPECT_LT(out[i], 360.0f);
    }
    if (std::abs(in.x) < 89.0f) {  // away from the pole the angles themselves come back
        for (int i = 0; i < 3; ++i) {
            // Brings the input into the same 0 to 360 range as the output. The inner fmod keeps
            // the sign, so -30 stays -30, becomes 330 after adding 360, and the outer fmod leaves
            // it there.
            const float wrapped = std::fmod(std::fmod(in[i], 360.0f) + 360.0f, 360.0f);
            // deltaAngle measures around the circle, so 359.999 counts as close to 0.
            EXPECT_NEAR(std::abs(math::deltaAngle(out[i], wrapped)), 0.0f, 1e-2f) << "axis " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         testing::Values(Vector3(0, 0, 0), Vector3(30, 45, 60), Vector3(-30, 200, 10),
                                         Vector3(80, 10, 20), Vector3(0, -90, 0), Vector3(45, 0, -45),
                                         Vector3(-60, 359, 181), Vector3(90, 30, 0), Vector3(-90, 0, 40)),
                         [](const testing::TestParamInfo<Vector3>& i) {
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign is spelled out: (-30, 200, 10) becomes minus30_200_10.
                             // Fractions are cut off, so two inputs that differ only there would
                             // clash, and names must be unique.
                             std::string n;
                             for (float v : {i.param.x, i.param.y, i.param.z}) {
                                 if (!n.empty()) n += '_';
                                 if (v < 0) n += "minus";
                                 n += std::to_string(static_cast<int>(std::fabs(v)));
                             }
                             return n;
                         });

struct SignedAngleCase {
    Vector3 from, to, axis;
    float degrees;
};
void PrintTo(const SignedAngleCase& c, std::ostream* os) {
    *os << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")"
        << " to "
        << "(" << c.to.x << ", " << c.to.y << ", " << c.to.z << ")"
        << " about "
        << "(" << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << ")";
}

class SignedAngle : public testing::TestWithParam<SignedAngleCase> {};

TEST_P(SignedAngle, IsPositiveClockwiseSeenFromTheAxis) {
    const SignedAngleCase c = GetParam();
    EXPECT_NEAR(math::signedAngle(c.from, c.to, c.axis), c.degrees, 1e-3f);
    // Swapping the two directions must flip the sign. Opposite directions would not suit this
    // table, as a half turn has no sign of its own.
    EXPECT_NEAR(math::signedAngle(c.to, c.from, c.axis), -c.degrees, 1e-3f);
}

// Seen from above, forward to right is a clockwise quarter turn, so it is +90 about up and -90
// once the axis is flipped. The (1, 0, 1) target shows that the inputs need not have unit length.
INSTANTIATE_TEST_SUITE_P(Turns, SignedAngle,
                         testing::Values(SignedAngleCase{vec3::forward, vec3::right, vec3::up, 90},
                                         SignedAngleCase{vec3::forward, vec3::left, vec3::up, -90},
                                         SignedAngleCase{vec3::forward, vec3::right, vec3::down, -90},
                                         SignedAngleCase{vec3::up, vec3::forward, vec3::right, 90},
                                         SignedAngleCase{vec3::forward, Vector3(1, 0, 1), vec3::up, 45},
                                         SignedAngleCase{vec3::forward, vec3::forward, vec3::up, 0}));

TEST(SignedAngleAgreesWithRotation, TurningByTheAngleAboutTheAxisReachesTheTarget) {
    // These targets are perpendicular to the axis, otherwise no turn about it could reach them.
    // The second needs about -153 degrees, so angles beyond a quarter turn are covered too.
    for (const Vector3 to : {Vector3(1, 0, 0.3f), Vector3(-1, 0, -2), Vector3(0.2f, 0, -1)}) {
        const float a = math::signedAngle(vec3::forward, to, vec3::up);
        EXPECT_TRUE(near(math::angleAxis(a, vec3::up) * vec3::forward, glm::normalize(to)));
    }
}

}  // namespace
}  // namespace coretest
