#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    /// End to end, caps included; never less than the diameter.
    float height() const { return height_; }
    void setHeight(float h);
    /// Local axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int axis);
    ColliderShape shape(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
