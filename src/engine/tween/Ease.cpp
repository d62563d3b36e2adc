/*
 * Turns a curve and a time fraction into an eased fraction, and converts curves to and from their
 * names for saved data. evaluate clamps the time, then picks a formula; the power and bounce
 * families build their in and in-out forms from one shared helper each. kNames is indexed by the
 * enum's value, which lets easeName, easeFromName and through them the codec share one table. The
 * curve functions keep no state.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace {

using math::kPi;
constexpr float kTwoPi = 2 * kPi;

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float powIn(float t, int n) { return power(t, n); }
// Mirrors powIn through the point (0.5, 0.5): for n = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float powOut(float t, int n) { return 1 - power(1 - t, n); }
float powInOut(float t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5: for n = 3 and t = 0.5 the left side is 4 *
    // 0.125, the right 1 - 1 / 2.
    return t < 0.5f ? power(2.0f, n - 1) * power(t, n) : 1 - power(-2 * t + 2, n) / 2;
}

// Four parabolas of equal steepness. Since k = d * d, the first reaches 1 at t = 1 / d; the later
// ones dip to 0.75, 0.9375 and 0.984375 and return to 1 where the next begins.
float bounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// The swing's phase offset so that the curve passes through its end points.
float elasticShift(float amplitude, float period) {
    // An amplitude of 2 gives asin(0.5), a shift of period / 12. At 1 or below the shift is a
    // quarter period, which also keeps the asin argument from exceeding 1 and yielding NaN.
    return amplitude <= 1 ? period / 4 : period / kTwoPi * std::asin(1 / amplitude);
}

// Must stay in the enum's order. A curve added to the enum without a name here still compiles, but
// leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::Count)> kNames = {
    "Linear",    "InQuad",    "OutQuad",     "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",  "InOutQuint", "InSine",
    "OutSine",   "InOutSine", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",    "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce", "InOutBounce",
};

}  // namespace

float evaluate(Ease ease, float t, const EaseParams& p) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float s = p.overshoot;
    const float a = p.amplitude < 1 ? 1 : p.amplitude;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return powIn(t, 2);
        case Ease::OutQuad:
            return powOut(t, 2);
        case Ease::InOutQuad:
            return powInOut(t, 2);
        case Ease::InCubic:
            return powIn(t, 3);
        case Ease::OutCubic:
            return powOut(t, 3);
        case Ease::InOutCubic:
            return powInOut(t, 3);
        case Ease::InQuart:
            return powIn(t, 4);
        case Ease::OutQuart:
            return powOut(t, 4);
        case Ease::InOutQuart:
            return powInOut(t, 4);
        case Ease::InQuint:
            return powIn(t, 5);
        case Ease::OutQuint:
            return powOut(t, 5);
        case Ease::InOutQuint:
            return powInOut(t, 5);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        // The exponential curves never quite reach their ends, so the ends are pinned.
        case Ease::InExpo:
            // Unpinned, t = 0 would give 2^-10, about 0.001, so a tween would begin with a small
            // jump.
            return t == 0 ? 0 : std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
        case Ease::InBack:
            // Negative until t = s / (s + 1); with the default overshoot that is about 0.63, and
            // the deepest pull back is about 0.1.
            return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                // At t = 0.5 the s2 terms cancel in both halves, so they meet at 0.5 whatever the
                // overshoot.
                return u * u * ((s2 + 1) * u - s2) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            // Zero or a negative period selects the default, which also keeps the division below
            // away from zero.
            const float period = p.period > 0 ? p.period : 0.3f;
            const float sh = elasticShift(a, period);
            const float u = t - 1;
            return -(a * std::exp2(10 * u) * std::sin((u - sh) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            const float period = p.period > 0 ? p.period : 0.3f;
            const float sh = elasticShift(a, period);
            return a * std::exp2(-10 * t) * std::sin((t - sh) * kTwoPi / period) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            const float period = p.period > 0 ? p.period : 0.45f;
            const float sh = elasticShift(a, period);
            // u runs from -1 to 1, so the swing grows up to the middle and dies away after it;
            // both branches give 0.5 at u = 0.
            const float u = 2 * t - 1;
            if (u < 0) return -0.5f * a * std::exp2(10 * u) * std::sin((u - sh) * kTwoPi / period);
            return a * std::exp2(-10 * u) * std::sin((u - sh) * kTwoPi / period) * 0.5f + 1;
        }
        case Ease::InBounce:
            return 1 - bounceOut(1 - t);
        case Ease::OutBounce:
            return bounceOut(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
        case Ease::Count:
            break;
    }
    // Reached for Count and for values outside the enum, which therefore behave as Linear.
    return t;
}

// An out-of-range value yields "Linear", matching evaluate's fallback. The view points at string
// literals and so stays valid.
std::string_view easeName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// Accepts a name, matched exactly and case-sensitively, or a number. The range check precedes the
// cast and rejects Count as well, since it is a size and not a curve.
void FieldCodec<Ease>::read(const nlohmann::json& j, Ease& out, LoadContext& ctx) {
    if (j.is_string()) {
        auto e = easeFromName(j.get<std::string>());
        if (!e) ctx.fail("unknown ease '" + j.get<std::string>() + "'");
        out = *e;
        return;
    }
    int v = 0;
    FieldCodec<int>::read(j, v, ctx);
    if (v < 0 || v >= static_cast<int>(Ease::Count)) ctx.fail("ease number out of range");
    out = static_cast<Ease>(v);
}
// Saves the name, so written data keeps its meaning if the enum is renumbered.
nlohmann::json FieldCodec<Ease>::write(Ease e, SaveContext&) { return std::string(easeName(e)); }

}  // namespace engine
