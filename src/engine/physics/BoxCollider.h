/*
 * Stores a box's full edge lengths in local space, one unit each by default, not its half extents.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);
    ColliderShape shape(const Vector3& lossyScale) const override;

private:
    Vector3 size_{1};
};

}  // namespace engine
