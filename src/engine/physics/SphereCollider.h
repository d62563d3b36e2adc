#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    /// A non-uniform scale keeps the sphere round, sized by the largest axis.
    ColliderShape shape(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
