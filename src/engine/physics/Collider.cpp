/*
 * Ties a collider component to the physics world. Changes of geometry or state are not applied
 * here: they mark the collider and pass it to colliderChanged(), which queues it once until the
 * world processes it. OnEnable() must come first, as it obtains the world and the id the others
 * depend on, and OnDestroy() cuts the tie.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/WorldImpl.h"

namespace engine {

ENGINE_REGISTER(Collider, "Collider") {
    t.property<bool>(
        "isTrigger", [](const Collider& c) { return c.isTrigger(); },
        [](Collider& c, bool v) { c.setTrigger(v); });
    t.property<Vector3>(
        "center", [](const Collider& c) { return c.center(); },
        [](Collider& c, Vector3 v) { c.setCenter(v); });
}

Collider::~Collider() {
    // Only if OnDestroy never ran (an object that was dropped unbuilt): no callbacks from here.
    if (world_) world_->impl().forgetCollider(*this, false);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    geometryChanged();
}

void Collider::setCenter(const Vector3& c) {
    if (c == center_) return;
    center_ = c;
    geometryChanged();
}

// The mark is set even while the collider is off, so the change isn't lost; OnEnable() reports it
// later.
void Collider::geometryChanged() {
    geometryDirty_ = true;
    if (world_ && live_) world_->impl().colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A parked entry doesn't answer for its body, so the hierarchy is searched instead.
    if (entry_ && !entry_->parked) return entry_->attachedBody();
    // A character controller without a usable entry reports no body, even below a Rigidbody.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const ColliderShape s = shape(scale);
    const Quaternion r = s.upright ? identityRotation() : t.rotation();
    // The centre offset turns with the object even when the shape stays upright, as in
    // CharacterController::move().
    const Vector3 c = t.position() + t.rotation() * (center_ * scale);
    Bounds b{c, Vector3(0)};
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::mat3 m = glm::mat3_cast(r);
            // Sums the absolute reach of each box axis: a unit cube turned 45 degrees about y
            // reaches 0.354 + 0.354 = 0.707 along x.
            for (int i = 0; i < 3; ++i) b.extents += glm::abs(m[i]) * std::abs(s.halfExtents[i]);
            break;
        }
        case ColliderShape::Kind::Sphere:
            b.extents = Vector3(std::abs(s.radius));
            break;
        case ColliderShape::Kind::Capsule: {
            Vector3 axis(0);
            axis[s.axis] = 1;
            // Half the segment between the cap centres, 0 for a sphere; the radius is then added
            // on every axis.
            const float half = std::max(0.0f, std::abs(s.height) * 0.5f - std::abs(s.radius));
            b.extents = glm::abs(r * axis) * half + Vector3(std::abs(s.radius));
            break;
        }
    }
    return b;
}

void Collider::OnEnable() {
    if (!world_) world_ = &engine().system<PhysicsWorld>();
    // Given once and kept while switched off and on; the world's contact pairs are matched by it.
    if (!id_) id_ = world_->impl().nextColliderId();
    live_ = true;
    // The entry's cast bits depend on whether its first collider is live.
    if (entry_ && entry_->first == this) entry_->setFirstLive(true);
    transform().watch();
    world_->impl().colliderChanged(*this);
}

void Collider::OnDisable() {
    live_ = false;
    if (entry_ && entry_->first == this) entry_->setFirstLive(false);
    transform().unwatch();
    if (world_) world_->impl().colliderChanged(*this);
}

void Collider::OnDestroy() {
    if (!world_) return;
    // Owed exit callbacks are delivered here; clearing world_ afterwards keeps the destructor from
    // repeating this.
    world_->impl().forgetCollider(*this, true);
    world_ = nullptr;
}

}  // namespace engine
