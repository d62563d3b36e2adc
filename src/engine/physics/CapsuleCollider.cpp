/*
 * Keeps a capsule's radius and height as given and resolves them only in shape(), where signs are
 * dropped and the height is raised to hold both caps.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(CapsuleCollider, "CapsuleCollider") {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const CapsuleCollider& c) { return c.radius(); },
        [](CapsuleCollider& c, float v) { c.setRadius(v); });
    t.property<float>(
        "height", [](const CapsuleCollider& c) { return c.height(); },
        [](CapsuleCollider& c, float v) { c.setHeight(v); });
    t.property<int>(
        "direction", [](const CapsuleCollider& c) { return c.direction(); },
        [](CapsuleCollider& c, int v) { c.setDirection(v); });
}

void CapsuleCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    geometryChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    geometryChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Clamped before the comparison, so 5 on a capsule already at 2 is no change; shape() relies
    // on the range to index the scale.
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    geometryChanged();
}

ColliderShape CapsuleCollider::shape(const Vector3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = direction_;
    const Vector3 a = glm::abs(lossyScale);
    // The two axes beside direction_: for 1 these are 2 and 0. The cross-section stays round, so
    // the larger scale wins.
    const float across = std::max(a[(direction_ + 1) % 3], a[(direction_ + 2) % 3]);
    s.radius = std::abs(radius_) * across;
    // Radius 0.5 and height 2 at scale (3, 1, 1) give radius 1.5 and height 3.
    s.height = std::max(std::abs(height_) * a[direction_], 2 * s.radius);
    return s;
}

}  // namespace engine
