/*
 * Turns a box's local size into world-scaled half extents, and reports a new size to the base
 * class only when it differs.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(BoxCollider, "BoxCollider") {
    t.base<Collider>();
    t.property<Vector3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, Vector3 v) { c.setSize(v); });
}

void BoxCollider::setSize(const Vector3& s) {
    if (s == size_) return;
    size_ = s;
    geometryChanged();
}

ColliderShape BoxCollider::shape(const Vector3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // The absolute value keeps a mirrored object's extents positive: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size_ * lossyScale) * 0.5f;
    return s;
}

}  // namespace engine
