#pragma once
// Turning curve samples into part placements, shared by the animator and legacy playback.
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace engine::anim {

struct RestPose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
};

inline RestPose restPoseOf(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

/// math::euler for curve samples, without its general axis handling: sampling rotations is most
/// of an animator's work.
inline Quaternion eulerRotation(const Vector3& degrees) {
    const Vector3 h = degrees * (math::kDeg2Rad * 0.5f);
    const Quaternion y(std::cos(h.y), 0, std::sin(h.y), 0);
    const Quaternion x(std::cos(h.x), std::sin(h.x), 0, 0);
    const Quaternion z(std::cos(h.z), 0, 0, std::sin(h.z));
    return y * x * z;  // z, then x, then y
}

/// A position or scale curve's sample as the part's local value.
inline Vector3 curveVector(const ClipCurve& c, const Vector3& sample, const RestPose& rest) {
    if (!c.relative) return sample;
    return c.property == ClipProperty::LocalScale ? rest.scale * sample : rest.position + sample;
}

/// A rotation curve's sample (Euler degrees) as the part's local rotation.
inline Quaternion curveRotation(const ClipCurve& c, const Vector3& sample, const RestPose& rest) {
    const Quaternion q = eulerRotation(sample);
    return c.relative ? rest.rotation * q : q;
}

/// Writes one curve at `time` seconds onto its part.
inline void applyCurve(const ClipCurve& c, float time, Transform& target, const RestPose& rest) {
    const Vector3 s = c.evaluate(time);
    switch (c.property) {
        case ClipProperty::LocalPosition:
            target.setLocalPosition(curveVector(c, s, rest));
            break;
        case ClipProperty::LocalScale:
            target.setLocalScale(curveVector(c, s, rest));
            break;
        case ClipProperty::LocalRotation:
            target.setLocalRotation(curveRotation(c, s, rest));
            break;
    }
}

}  // namespace engine::anim
