#pragma once
// Interpolation and rotation helpers with the usual game semantics.
#include <limits>

#include "engine/math/Vector.h"

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kMaxFloat = std::numeric_limits<float>::max();

float clamp(float v, float lo, float hi);
float clamp01(float v);
/// a + (b - a) * clamp01(t)
float lerp(float a, float b, float t);
Vector3 lerp(const Vector3& a, const Vector3& b, float t);
float moveTowards(float current, float target, float maxDelta);
Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistance);
/// Shortest-way angle lerp in degrees.
float lerpAngle(float a, float b, float t);
float deltaAngle(float current, float target);
/// Critically damped spring toward target; velocity is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kMaxFloat);
Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = kMaxFloat);
float repeat(float t, float length);
int sign(float v);  // 1 for v >= 0, -1 otherwise

float magnitude(const Vector3& v);
float sqrMagnitude(const Vector3& v);
Vector3 normalized(const Vector3& v);  // zero for tiny vectors
float distance(const Vector3& a, const Vector3& b);
float dot(const Vector3& a, const Vector3& b);
Vector3 cross(const Vector3& a, const Vector3& b);
Vector3 project(const Vector3& v, const Vector3& onNormal);
Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 clampMagnitude(const Vector3& v, float maxLength);
Vector3 scale(const Vector3& a, const Vector3& b);
/// Unsigned angle in degrees between two vectors (0..180).
float angle(const Vector3& from, const Vector3& to);
/// Angle in degrees from `from` to `to`, signed by the axis (left-handed: clockwise seen from +axis is
/// positive).
float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

/// Euler angles in degrees, applied z, then x, then y.
Quaternion euler(float x, float y, float z);
Quaternion euler(const Vector3& degrees);
/// Inverse of euler(); each angle in [0, 360).
Vector3 eulerAngles(const Quaternion& q);
Quaternion angleAxis(float degrees, const Vector3& axis);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = vec3::up);
Quaternion fromToRotation(const Vector3& from, const Vector3& to);
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
float angle(const Quaternion& a, const Quaternion& b);

Matrix4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);

}  // namespace engine::math
