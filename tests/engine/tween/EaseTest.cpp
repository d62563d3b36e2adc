/*
 * Checks the easing curves in two ways: against single values worked out by hand, and against
 * rules that hold for whole groups of curves. The hand-made values feed one parameterized test,
 * which gives each row a result of its own. The other tests walk the enum from 0 up to its Count
 * entry, or a table of curve families, and compare curves with their own end points, mirror images
 * and names. The calls under test depend on nothing but their arguments, so the order of the tests
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

struct Known {
    Ease ease;
    float t;
    double expected;  // worked out by hand from the curve's formula
    // Rows that leave this out are evaluated with the default parameters.
    EaseParams params{};
};
// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of Known. Failures then show the curve and time instead of raw bytes.
void PrintTo(const Known& c, std::ostream* os) { *os << easeName(c.ease) << " at " << c.t; }

class EaseKnownValues : public testing::TestWithParam<Known> {};

TEST_P(EaseKnownValues, MatchesTheCurve) {
    const Known& k = GetParam();
    EXPECT_NEAR(evaluate(k.ease, k.t, k.params), k.expected, 1e-5) << easeName(k.ease) << " at " << k.t;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseKnownValues,
    testing::Values(Known{Ease::Linear, 0.25f, 0.25}, Known{Ease::InQuad, 0.5f, 0.25},
                    Known{Ease::OutQuad, 0.5f, 0.75}, Known{Ease::InOutQuad, 0.25f, 0.125},
                    Known{Ease::InOutQuad, 0.75f, 0.875}, Known{Ease::InCubic, 0.5f, 0.125},
                    Known{Ease::OutCubic, 0.5f, 0.875}, Known{Ease::InOutCubic, 0.25f, 0.0625},
                    Known{Ease::InQuart, 0.5f, 0.0625}, Known{Ease::OutQuart, 0.5f, 0.9375},
                    Known{Ease::InOutQuart, 0.25f, 0.03125}, Known{Ease::InQuint, 0.5f, 0.03125},
                    Known{Ease::OutQuint, 0.5f, 0.96875}, Known{Ease::InOutQuint, 0.25f, 0.015625},
                    // 1 - cos(pi/4), sin(pi/4), (1 - cos(pi/4)) / 2
                    Known{Ease::InSine, 0.5f, 0.29289322}, Known{Ease::OutSine, 0.5f, 0.70710678},
                    Known{Ease::InOutSine, 0.25f, 0.14644661},
                    // 2^-5
                    Known{Ease::InExpo, 0.5f, 0.03125}, Known{Ease::OutExpo, 0.5f, 0.96875},
                    Known{Ease::InOutExpo, 0.25f, 0.015625},
                    // 1 - sqrt(3)/2
                    Known{Ease::InCirc, 0.5f, 0.13397460}, Known{Ease::OutCirc, 0.5f, 0.86602540},
                    Known{Ease::InOutCirc, 0.25f, 0.06698730},
                    // 2.70158 / 8 - 1.70158 / 4
                    Known{Ease::InBack, 0.5f, -0.0876975}, Known{Ease::OutBack, 0.5f, 1.0876975},
                    Known{Ease::InOutBack, 0.25f, -0.0996818},
                    Known{Ease::InBack, 0.5f, -0.125, EaseParams{2.0f}},
                    // 2^-5 * sin(150 degrees) around the end
                    Known{Ease::OutElastic, 0.5f, 1.015625}, Known{Ease::InElastic, 0.5f, -0.015625},
                    // amplitude 2, period 0.5: shift p/12, 2 * 2^-2.5 * sin(150 degrees) + 1
                    Known{Ease::OutElastic, 0.25f, 1.1767767, EaseParams{kDefaultOvershoot, 2.0f, 0.5f}},
                    Known{Ease::OutBounce, 0.2f, 0.3025}, Known{Ease::OutBounce, 0.5f, 0.765625},
                    Known{Ease::InBounce, 0.5f, 0.234375}, Known{Ease::InOutBounce, 0.25f, 0.1171875}));

// The order In, Out, InOut within a row matters, because the mirror test picks the curves by
// index. A new family is covered by that test only once it has a row here.
constexpr Ease kFamilies[][3] = {
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

// Counting up to Count relies on the enum values running from 0 without gaps, and takes in new
// curves by itself.
TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsTime) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(evaluate(e, 0), 0, 1e-6) << easeName(e);
        EXPECT_NEAR(evaluate(e, 1), 1, 1e-6) << easeName(e);
        // Exact equality is meant here: a clamped time is the same input as the end point, so not
        // even rounding may differ.
        EXPECT_EQ(evaluate(e, -3), evaluate(e, 0)) << easeName(e);
        EXPECT_EQ(evaluate(e, 7), evaluate(e, 1)) << easeName(e);
    }
}

TEST(Ease, OutMirrorsInAndInOutIsSymmetric) {
    for (const auto& f : kFamilies) {
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            // For example InQuad at 0.3 is 0.09, and OutQuad at 0.7 is 0.91, which is 1 - 0.09.
            EXPECT_NEAR(evaluate(f[0], t), 1 - evaluate(f[1], 1 - t), 1e-5) << easeName(f[0]) << " at " << t;
            // For example InOutQuad gives 0.02 at 0.1 and 0.98 at 0.9.
            EXPECT_NEAR(evaluate(f[2], 1 - t), 1 - evaluate(f[2], t), 1e-5) << easeName(f[2]) << " at " << t;
        }
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const Ease e = static_cast<Ease>(i);
        // Two curves sharing a name would fail here, since one name can lead back to only one of
        // them.
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    EXPECT_FALSE(easeFromName("OutBackwards"));
}

}  // namespace
}  // namespace engine
