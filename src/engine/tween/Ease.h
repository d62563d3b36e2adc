#pragma once
// Easing curves: functions of normalised time t in [0, 1] that start at 0 and end at 1.
#include <optional>
#include <string_view>

#include "engine/core/FieldKinds.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

/// What a tween uses when nobody chose a curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Shape parameters, in normalised units (change = 1, duration = 1).
struct EaseParams {
    /// Back curves: how far they pull back / overshoot.
    float overshoot = kDefaultOvershoot;
    /// Elastic curves: peak swing as a multiple of the change; below 1 counts as 1.
    float amplitude = 1;
    /// Elastic curves: length of one swing as a fraction of the duration; 0 picks 0.3 (0.45 in-out).
    float period = 0;
};

/// The eased value at t (t is clamped to [0, 1]; back and elastic results may leave [0, 1]).
float evaluate(Ease ease, float t, const EaseParams& params = {});

std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

/// In data an ease is its name ("OutBack") or its number.
template <>
struct FieldCodec<Ease> {
    static void read(const nlohmann::json& j, Ease& out, LoadContext& ctx);
    static nlohmann::json write(Ease e, SaveContext&);
};

}  // namespace engine
