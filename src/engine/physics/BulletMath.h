/*
 * Converts vectors and quaternions between glm and Bullet in both directions, and builds Bullet
 * transforms from a position and rotation.
 */
#pragma once
// Conversions between our glm types and Bullet's (module-internal).
#include <btBulletDynamicsCommon.h>

#include "engine/math/Vector.h"

namespace engine::bt {

inline btVector3 vec(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 vec(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion quat(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm's constructor takes w first and Bullet's takes it last, hence the different order.
inline Quaternion quat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform pose(const Vector3& p, const Quaternion& q) { return btTransform(quat(q), vec(p)); }

}  // namespace engine::bt
