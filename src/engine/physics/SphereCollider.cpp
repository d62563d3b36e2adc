/*
 * Supplies a sphere shape from one radius and reports a geometry change only when that radius
 * really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(SphereCollider, "SphereCollider") {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, float v) { c.setRadius(v); });
}

void SphereCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    geometryChanged();
}

ColliderShape SphereCollider::shape(const Vector3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    // Absolute values keep a mirrored scale from shrinking the sphere: radius 0.5 at scale (-3, 1,
    // 2) gives 1.5.
    const Vector3 a = glm::abs(lossyScale);
    s.radius = std::abs(radius_) * std::max({a.x, a.y, a.z});
    return s;
}

}  // namespace engine
