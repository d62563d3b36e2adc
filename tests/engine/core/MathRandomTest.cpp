// Damped following and the random source's ranges and repeatability.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/math/MathUtil.h"
#include "support/EngineTest.h"

namespace coretest {
namespace {

using namespace engine;

// One damping run from one value to another. Only maxSpeed values below 1e30 have their step
// length checked; larger ones count as uncapped.
struct DampCase {
    const char* what;
    float from, to, smoothTime, dt, maxSpeed;
};
void PrintTo(const DampCase& c, std::ostream* os) { *os << c.what; }

class SmoothDamp : public testing::TestWithParam<DampCase> {};

// Runs the scalar and vector forms side by side with separate velocities, since smoothDamp carries
// its state between frames in that argument. The vector moves along (k, 0, -k), so two axes change
// in opposite directions.
TEST_P(SmoothDamp, ApproachesWithoutOvershootAndArrives) {
    const DampCase c = GetParam();
    float x = c.from, v = 0;
    Vector3 p(c.from, 0, -c.from), pv(0);
    const Vector3 target(c.to, 0, -c.to);
    // Multiplying by dir lets one comparison serve both directions: going from 5 to -5, x = -5.1
    // gives (-0.1) * -1 = 0.1 and fails as an overshoot.
    const float dir = c.to > c.from ? 1.0f : -1.0f;
    // Twenty smooth times to settle, plus the time the distance takes at full speed. "speed
    // capped" gets about 300 + 150 frames; a smooth time of 0 leaves a single frame, so that case
    // must arrive in one step.
    const int frames = static_cast<int>(std::ceil(20 * c.smoothTime / c.dt)) +
                       static_cast<int>(std::ceil(std::abs(c.to - c.from) / (c.maxSpeed * c.dt)));
    float prev = x;
    for (int i = 0; i < frames; ++i) {
        x = math::smoothDamp(x, c.to, v, c.smoothTime, c.dt, c.maxSpeed);
        ASSERT_LE((x - c.to) * dir, 1e-6f) << c.what << ": overshot at frame " << i;
        ASSERT_GE((x - prev) * dir, -1e-6f) << c.what << ": went back at frame " << i;
        if (c.maxSpeed < 1e30f) {
            ASSERT_LE(std::abs(x - prev), c.maxSpeed * c.dt * 1.001f + 1e-6f) << c.what;
        }
        prev = x;
        p = math::smoothDamp(p, target, pv, c.smoothTime, c.dt, c.maxSpeed);
        // The dot product is negative while p is short of the target along the line of travel and
        // turns positive once it has passed.
        ASSERT_LE(glm::dot(p - target, target - Vector3(c.from, 0, -c.from)), 1e-5f)
            << c.what << ": vector overshot";
    }
    EXPECT_NEAR(x, c.to, 1e-3f * std::max(1.0f, std::abs(c.to - c.from))) << c.what;
    EXPECT_LT(glm::length(p - target), 1e-3f * std::max(1.0f, std::abs(c.to - c.from))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothDamp,
                         testing::Values(DampCase{"camera follow", 0, 10, 0.3f, 1 / 60.0f, math::kMaxFloat},
                                         DampCase{"downwards", 5, -5, 0.2f, 1 / 60.0f, math::kMaxFloat},
                                         DampCase{"long frames", 0, 1, 0.1f, 0.2f, math::kMaxFloat},
                                         DampCase{"speed capped", 0, 100, 0.5f, 1 / 30.0f, 20.0f},
                                         DampCase{"tiny smooth time", 3, 4, 0.0f, 1 / 60.0f,
                                                  math::kMaxFloat}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "camera follow" becomes "camerafollow".
                             std::string n = info.param.what;
                             std::erase_if(
                                 n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return n;
                         });

TEST(SmoothDampAtRest, StaysPutOnTheTarget) {
    float v = 0;
    EXPECT_EQ(math::smoothDamp(2.0f, 2.0f, v, 0.3f, 1 / 60.0f), 2.0f);
    EXPECT_EQ(v, 0.0f);
}

struct IntRange {
    int min, max;
};
void PrintTo(const IntRange& c, std::ostream* os) { *os << "[" << c.min << ", " << c.max << ")"; }

class RandomIntRange : public testing::TestWithParam<IntRange> {};

// The widest range has 50 values, about 80 draws for each in 4000, and the fixed seed makes the
// outcome repeatable.
TEST_P(RandomIntRange, ReachesMinAndMaxMinusOneButNeverMax) {
    const IntRange r = GetParam();
    RandomSource rng(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int v = rng.range(r.min, r.max);
        ASSERT_GE(v, r.min);
        ASSERT_LT(v, r.max);
        seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), r.max - r.min) << "every value is drawn";
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         testing::Values(IntRange{0, 2}, IntRange{-3, 3}, IntRange{5, 6}, IntRange{-10, 40}));

TEST(RandomRange, AnEmptyIntRangeGivesItsMinimum) {
    RandomSource rng(1);
    EXPECT_EQ(rng.range(4, 4), 4);
    EXPECT_EQ(rng.range(9, 2), 9);
    // The width here, 4294967295, does not fit in an int, so plain int subtraction would overflow.
    const int wide = rng.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomRange, FloatsStayInTheClosedRangeAndSpanIt) {
    RandomSource rng(11);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float v = rng.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float u = rng.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Each margin is 0.01 of a width of 5, so about 40 of 20000 even draws should land in it.
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 2.99f);
    EXPECT_EQ(rng.range(1.5f, 1.5f), 1.5f);
}

TEST(RandomRange, PointsInsideTheUnitCircleAndSphereFillThem) {
    RandomSource rng(3);
    int quadrants[4] = {};
    float longest = 0;
    for (int i = 0; i < 5000; ++i) {
        const Vector2 p = rng.insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        longest = std::max(longest, glm::length(p));
        // Bit 0 is the sign of x and bit 1 that of y: (-0.3, 0.4) counts in slot 2. An even spread
        // puts about 1250 points in each.
        ++quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
        ASSERT_LE(glm::length(rng.insideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(rng.onUnitSphere()), 1.0f, 1e-5f);
    }
    EXPECT_GT(longest, 0.99f);
    for (int q : quadrants) EXPECT_GT(q, 1000);
}

TEST(RandomSeed, TheSameSeedGivesTheSameSequence) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.next();
        ASSERT_EQ(x, b.next());
        // Once a difference is found, the short circuit stops drawing from c, which is not used
        // afterwards.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
    a.seed(5);
    b.seed(5);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

class EngineRandom : public testsupport::EngineTest {};

TEST_F(EngineRandom, InitStateReplaysTheEnginesSequence) {
    engine();
    Random::initState(99);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::range(0.0f, 10.0f));
    // Seeding again must rewind the sequence exactly, so the floats are compared without
    // tolerance.
    Random::initState(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::range(0.0f, 10.0f), first[i]);
}

}  // namespace
}  // namespace coretest
