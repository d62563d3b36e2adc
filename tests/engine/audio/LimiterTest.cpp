#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Limiter.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

// Stereo frames of a sum of sines, `peak` the amplitude of each of `voices` (they line up now and
// then, as effects piling up do).
std::vector<float> sines(int frames, int voices, float peak) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
        float v = 0;
        for (int k = 0; k < voices; ++k)
            v += peak * std::sin(2 * 3.14159265f * (220.0f + 97.0f * k) * f / kRate);
        out[f * 2] = v;
        out[f * 2 + 1] = -v * 0.8f;
    }
    return out;
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(LimiterTest, NothingLeavesAboveTheCeilingWhateverPilesUp) {
    struct Case {
        int voices;
        float peak;
    };
    for (const Case c : {Case{2, 0.8f}, Case{4, 0.7f}, Case{8, 0.9f}, Case{1, 3.5f}}) {
        SCOPED_TRACE(c.voices);
        Limiter limiter(kRate, 2);
        std::vector<float> s = sines(kRate / 2, c.voices, c.peak);
        ASSERT_GT(peakOf(s), 1.0f) << "the case does not overflow";
        // In blocks of odd sizes, as a device asks for them.
        for (size_t at = 0; at < s.size();) {
            const size_t n = std::min<size_t>(s.size() - at, 2 * 317);
            limiter.process(std::span<float>(s.data() + at, n));
            at += n;
        }
        EXPECT_LE(peakOf(s), Limiter::Settings{}.ceiling + 1e-6f);
        EXPECT_LT(limiter.gain(), 1.0f);
    }
}

TEST(LimiterTest, AQuietMixPassesUntouchedOnlyLate) {
    Limiter limiter(kRate, 2);
    const std::vector<float> in = sines(4000, 2, 0.4f);
    std::vector<float> out = in;
    limiter.process(out);
    const size_t late = static_cast<size_t>(limiter.latencyFrames()) * 2;
    ASSERT_GT(late, 0u);
    for (size_t i = 0; i < late; ++i) ASSERT_EQ(out[i], 0.0f);
    for (size_t i = late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - late]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(LimiterTest, TheGainComesBackAfterAPeakWithoutAJump) {
    Limiter limiter(kRate, 1);
    std::vector<float> s(kRate, 0.5f);
    for (int i = 1000; i < 1100; ++i) s[i] = 2.0f;  // one loud moment in a steady level
    float previous = 1;
    float largestStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        limiter.process(std::span<float>(&s[i], 1));
        largestStep = std::max(largestStep, std::abs(limiter.gain() - previous));
        previous = limiter.gain();
    }
    EXPECT_GT(limiter.gain(), 0.99f) << "the gain stayed down";
    // The gain falls across the look-ahead rather than in one frame, which would click.
    EXPECT_LT(largestStep, 0.1f);
    EXPECT_NEAR(s.back(), 0.5f, 0.005f);
}

}  // namespace
}  // namespace engine
