#pragma once
// Base of the collider components. A collider on an object (or below it) with a Rigidbody is a
// part of that body; without one it is a static collider. A switched-off collider, or one on an
// inactive object, is out of the world: no contacts, no casts.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

/// A collider's geometry in world units, before placement.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f};  // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, end to end
    int axis = 1;               // capsule: 0 x, 1 y, 2 z (local)
    bool upright = false;       // ignores the object's rotation
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape in the object's local space.
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);

    /// The body this collider belongs to (its own object's or the nearest one above it).
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider.
    Bounds bounds() const;
    /// Enabled, on an active object, and so present for contacts and casts.
    bool inWorld() const { return live_; }

    /// Geometry for a given world scale of the object.
    virtual ColliderShape shape(const Vector3& lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    /// Subclasses call this when their geometry changed.
    void geometryChanged();

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    PhysicsWorld* world_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
    int part_ = -1;  // index in the entry's parts
    uint32_t id_ = 0;
    bool live_ = false;
    bool dirty_ = false;
    bool geometryDirty_ = true;  // its Bullet shape no longer matches it
    bool isTrigger_ = false;
    Vector3 center_{0};
};

}  // namespace engine
