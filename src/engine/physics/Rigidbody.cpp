/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet rigid body, reached
 * through entry_, while the physics world holds one. Setters store the value first, then
 * configChanged passes it on, so changes made without an entry wait in the fields. Velocity and
 * pose are read from Bullet when there is an entry, and from the field or the transform otherwise.
 * OnEnable must run first, since it finds the world and marks the body live; until then forces are
 * dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/WorldImpl.h"

namespace engine {

// Each property goes through the public accessors, so values written by name get the same clamping
// and reach Bullet the same way as calls from code.
ENGINE_REGISTER(Rigidbody, "Rigidbody") {
    t.property<float>(
        "mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.setMass(v); });
    t.property<float>(
        "drag", [](const Rigidbody& r) { return r.drag(); }, [](Rigidbody& r, float v) { r.setDrag(v); });
    t.property<float>(
        "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
        [](Rigidbody& r, float v) { r.setAngularDrag(v); });
    t.property<bool>(
        "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
        [](Rigidbody& r, bool v) { r.setUseGravity(v); });
    t.property<bool>(
        "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
        [](Rigidbody& r, bool v) { r.setKinematic(v); });
    t.property<int>(
        "constraints", [](const Rigidbody& r) { return static_cast<int>(r.constraints()); },
        [](Rigidbody& r, int v) { r.setConstraints(static_cast<uint32_t>(v)); });
    t.property<bool>(
        "freezeRotation", [](const Rigidbody& r) { return r.freezeRotation(); },
        [](Rigidbody& r, bool v) { r.setFreezeRotation(v); });
    t.property<Vector3>(
        "velocity", [](const Rigidbody& r) { return r.velocity(); },
        [](Rigidbody& r, Vector3 v) { r.setVelocity(v); });
    t.property<Vector3>(
        "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
        [](Rigidbody& r, Vector3 v) { r.setAngularVelocity(v); });
}

Rigidbody::~Rigidbody() {
    // world_ is still set only if OnDestroy has not run since the last enable; the world must then
    // drop its pointers to this object here.
    if (world_) world_->impl().forgetBody(*this);
}

PhysicsEntry* Rigidbody::ensureEntry() {
    // Only a live body is worth the pass over pending changes. The result can still be null, so
    // callers test entry_ afterwards.
    if (!entry_ && live_ && world_) world_->impl().processDirty(false);
    return entry_;
}

void Rigidbody::configChanged() {
    if (!world_ || !entry_) return;
    // A kinematic switch needs new broadphase groups, so it goes through the world's change
    // handling; other settings are applied to the existing body in place.
    if (entry_->kinematic != isKinematic_)
        world_->impl().bodyChanged(*this);
    else
        world_->impl().applyBodyConfig(*entry_);
    entry_->rigid->activate(true);
}

void Rigidbody::setMass(float m) {
    // Bullet takes a mass of 0 as immovable, so setMass(0) stores 1e-7 and the body stays dynamic.
    mass_ = std::max(m, 1e-7f);
    configChanged();
}
void Rigidbody::setDrag(float d) {
    drag_ = std::max(d, 0.0f);
    configChanged();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    configChanged();
}
void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    configChanged();
}
void Rigidbody::setKinematic(bool on) {
    if (on == isKinematic_) return;
    if (entry_ && !on) {
        // Leaves kinematic mode at rest, as it was not moving by itself.
        velocity_ = angularVelocity_ = Vector3(0);
    }
    // Must be set before configChanged, which finds the switch by comparing this field with the
    // entry's own flag.
    isKinematic_ = on;
    configChanged();
}
void Rigidbody::setConstraints(uint32_t flags) {
    // Drops bits outside the six axis flags: 65 (64 + 1) is stored as 1, freezing X movement only.
    constraints_ = flags & kFreezeAll;
    configChanged();
}
void Rigidbody::setFreezeRotation(bool on) {
    setConstraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

Vector3 Rigidbody::velocity() const {
    return entry_ ? bt::vec(entry_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    // Stored even if no entry results or the body is kinematic, where Bullet is left alone.
    velocity_ = v;
    ensureEntry();
    if (!entry_ || entry_->kinematic) return;
    // Bullet's setter ignores the linear factor, so it is multiplied in here; an axis with factor
    // 0 gets no speed.
    entry_->rigid->setLinearVelocity(bt::vec(v) * entry_->rigid->getLinearFactor());
    entry_->rigid->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? bt::vec(entry_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    ensureEntry();
    if (!entry_ || entry_->kinematic) return;
    entry_->rigid->setAngularVelocity(bt::vec(w) * entry_->rigid->getAngularFactor());
    entry_->rigid->activate(true);
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    ensureEntry();
    if (!entry_ || entry_->kinematic) return;
    btRigidBody& b = *entry_->rigid;
    const btVector3 f = bt::vec(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides the force by the mass when it integrates, so multiplying by the mass
            // first cancels that: mass 2 and acceleration 3 give force 6. An inverse mass of 0
            // yields no force instead of a division by zero.
            b.applyCentralForce(f * (b.getInvMass() > 0 ? 1 / b.getInvMass() : 0));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::addExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    ensureEntry();
    if (!entry_ || entry_->kinematic) return;
    btVector3 mn, mx;
    entry_->rigid->getAabb(mn, mx);
    // Distance is measured to the bounding box, so a centre inside it gives 0 and the full force.
    // With radius 10 and the box 4 away, the falloff is 0.6.
    const Vector3 nearest = glm::clamp(centre, bt::vec(mn), bt::vec(mx));
    const float dist = glm::length(nearest - centre);
    if (radius > 0 && dist > radius) return;
    const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    const Vector3 from = centre - Vector3(0, upwardsModifier, 0);
    Vector3 dir = position() - from;
    const float len = glm::length(dir);
    // A body sitting on the lowered centre has no direction to normalize, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : Vector3(0, 1, 0);
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::movePosition(const Vector3& p) {
    // Only records the target; position() is unchanged until the world acts on it, and a later
    // call before then replaces it.
    movePosition_ = p;
    hasMovePosition_ = true;
}

Vector3 Rigidbody::position() const {
    return entry_ ? bt::vec(entry_->rigid->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return entry_ ? bt::quat(entry_->rigid->getWorldTransform().getRotation()) : transform().rotation();
}

bool Rigidbody::isSleeping() const {
    return entry_ && entry_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    ensureEntry();
    if (entry_) entry_->rigid->activate(true);
}

void Rigidbody::OnEnable() {
    if (!world_) world_ = &engine().system<PhysicsWorld>();
    // Set before bodyChanged, so that the world sees the new state when it is told of the change.
    live_ = true;
    transform().watch();
    world_->impl().bodyChanged(*this);
}

void Rigidbody::OnDisable() {
    live_ = false;
    transform().unwatch();
    if (world_) world_->impl().bodyChanged(*this);
}

void Rigidbody::OnDestroy() {
    if (!world_) return;
    world_->impl().forgetBody(*this);
    // Cleared so that the destructor does not make the body be forgotten twice.
    world_ = nullptr;
}

}  // namespace engine
