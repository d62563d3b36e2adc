#pragma once
// An upright capsule moved by explicit motion rather than by forces: it slides along what it
// meets, climbs steps up to stepOffset and slopes up to slopeLimit, and tells whether it stands on
// ground. Other bodies collide with it and triggers notice it.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

class CharacterController final : public Collider {
public:
    CharacterController();

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float s) { stepOffset_ = s < 0 ? 0 : s; }
    /// Steepest walkable ground, in degrees.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    /// Gap kept between the capsule and what it touches.
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float w) { skinWidth_ = w < 1e-4f ? 1e-4f : w; }

    /// Moves by `motion` (world units) at once, colliding on the way. Returns where it collided.
    uint32_t move(const Vector3& motion);
    /// Moves at `speed` (units per second) over this frame, ignoring speed.y, under gravity.
    /// Returns isGrounded().
    bool simpleMove(const Vector3& speed);
    /// The last move touched ground below.
    bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
    uint32_t collisionFlags() const { return flags_; }
    /// Displacement of the last move over the frame time.
    Vector3 velocity() const { return velocity_; }

    ColliderShape shape(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.02f;
    uint32_t flags_ = kCollidedNone;
    Vector3 velocity_{0};
    float fallSpeed_ = 0;
};

}  // namespace engine
