/*
 * Scalar, vector and rotation helpers on top of glm, taking and returning angles in degrees. They
 * keep no state: smoothDamp's velocity belongs to the caller, who passes it back on the next call.
 * Interpolation factors are clamped to 0..1, so values outside stop at the ends. Several functions
 * build on normalized, whose zero result for a very short vector marks a direction that cannot be
 * used.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace math {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    // Returning target itself ends the motion exactly: 0.95 towards 1 with a step of 0.06 gives 1,
    // not 1.01.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + static_cast<float>(sign(target - current)) * maxDelta;
}

Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // The zero test prevents a division by zero when maxDistance is negative.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

// Floor makes negatives wrap upwards: repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding at the ends; length must not be 0.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Gives the shorter way round, above -180 and up to 180: 350 to 10 is 20, and 10 to 350 is 340 -
// 360 = -20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // A smoothTime of 0 would make omega infinite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring, without calling exp.
    const float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the gap limits the speed. The target is then moved to match, which is why the real
    // one is kept in original.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float result = target + (change + temp) * expo;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.0f;
    }
    return result;
}

Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 original = target;
    change = clampMagnitude(change, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    Vector3 result = clampedTarget + (change + temp) * expo;
    // A positive dot product means that result lies beyond the target as seen from current, the
    // vector form of the overshoot test.
    if (glm::dot(original - current, result - original) > 0.0f) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : Vector3(0);
    }
    return result;
}

// Zero counts as positive, so the result is never 0.
int sign(float v) { return v >= 0.0f ? 1 : -1; }

float magnitude(const Vector3& v) { return glm::length(v); }
float sqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}
float distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 project(const Vector3& v, const Vector3& n) {
    const float d = glm::dot(n, n);
    // Dividing by n's squared length means n need not be a unit vector; a nearly zero n gives
    // zero.
    return d < 1e-12f ? Vector3(0) : n * (glm::dot(v, n) / d);
}
Vector3 projectOnPlane(const Vector3& v, const Vector3& n) { return v - project(v, n); }
Vector3 clampMagnitude(const Vector3& v, float maxLength) {
    const float l2 = glm::dot(v, v);
    if (l2 > maxLength * maxLength && l2 > 0.0f) return v / std::sqrt(l2) * maxLength;
    return v;
}
Vector3 scale(const Vector3& a, const Vector3& b) { return a * b; }

float angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = angle(from, to);
    // Positive when the cross product of from and to points to the same side as axis.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, normalized(axis));
}

Quaternion euler(float x, float y, float z) {
    // The rightmost factor acts first: a vector is turned about z, then x, then y. eulerAngles
    // undoes this same order, so the two must change together.
    return angleAxis(y, vec3::up) * angleAxis(x, vec3::right) * angleAxis(z, vec3::forward);
}
Quaternion euler(const Vector3& d) { return euler(d.x, d.y, d.z); }

static float wrap360(float deg) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. Values within 0.0001 of 360
    // snap to 0, so rounding noise around zero does not read as nearly 360.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 eulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this order the element is -sin(x), hence the minus sign.
    const float sx = clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told
        // apart, so z is set to 0 and y takes the whole turn.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = normalized(forward);
    if (f == Vector3(0)) return identityRotation();
    Vector3 r = glm::cross(up, f);
    // When up is parallel to forward it cannot fix the roll, so the shortest turn onto f is used.
    if (glm::dot(r, r) < 1e-10f) return fromToRotation(vec3::forward, f);
    r = glm::normalize(r);
    // Rebuilding up from f and r keeps the three columns perpendicular even if the given up was
    // tilted.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = normalized(from), b = normalized(to);
    if (a == Vector3(0) || b == Vector3(0)) return identityRotation();
    const float d = glm::dot(a, b);
    // Opposite directions have no single shortest turn, so this makes a half turn about a
    // perpendicular axis. If a lies along right, that cross product vanishes and up is used
    // instead.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(vec3::right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3::up, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = clamp01(t);
    // A quaternion and its negative are the same rotation; flipping b when the dot product is
    // negative blends along the shorter arc.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

float angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Near 1 acos magnifies
    // rounding errors, so turns below about 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Matrix4 trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4 m = glm::mat4_cast(r);
    // Scaling the columns equals multiplying by a scale matrix on the right, so points are scaled,
    // then rotated, then moved.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

}  // namespace math
}  // namespace engine
