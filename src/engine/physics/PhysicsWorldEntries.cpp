// Building Bullet objects for colliders and bodies: shapes, compounds, body settings.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
namespace {

constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& d) {
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(bt::vec(glm::max(glm::abs(d.halfExtents), Vector3(kMin))));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(std::abs(d.radius), kMin));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(std::abs(d.radius), kMin);
            const float cylinder = std::max(0.0f, std::abs(d.height) - 2 * r);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMin);
}

}  // namespace

// Damping per step that leaves v × (1 − drag × dt) of the velocity, as Bullet applies (1 − d)^dt.
float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// ---------------------------------------------------------------- placing colliders

Rigidbody* PhysicsWorld::Impl::findBody(const Collider& c) const {
    // The body entries are filed under their transforms: no component is looked at on the way up.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* found = nullptr;
        followers.forEach(t, [&](const PhysicsEntry* e) {
            if (!found && e->kind == PhysicsEntry::Kind::Body && e->transform == t && e->body->live_)
                found = e->body;
        });
        if (found) return found;
    }
    return nullptr;
}

namespace {
// A root's world placement is its local one: no matrix to build for it.
Vector3 worldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }
Quaternion worldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }
}  // namespace

btTransform PhysicsWorld::Impl::ownPose(const PhysicsEntry& e) const {
    const Collider& c = *e.parts[0].collider;
    const Transform& t = *e.transform;
    const Quaternion r = worldRotation(t);
    const Vector3 origin = worldPosition(t) + r * (c.center() * e.parts[0].scale);
    // A character controller stays upright whatever its object's rotation.
    return bt::pose(origin, e.kind == PhysicsEntry::Kind::Controller ? identityRotation() : r);
}

btTransform PhysicsWorld::Impl::bodyPose(const PhysicsEntry& e) const {
    return bt::pose(worldPosition(*e.transform), worldRotation(*e.transform));
}

void PhysicsWorld::Impl::buildOwnShape(PhysicsEntry& e) {
    Collider& c = *e.parts[0].collider;
    removeFromBullet(e);
    e.parts[0].scale = c.transform().lossyScale();
    e.parts[0].version = c.transform().version();
    e.shape = makeShape(c.shape(e.parts[0].scale));
    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setUserPointer(&e);
    }
    switch (e.kind) {
        case PhysicsEntry::Kind::Static:
            e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            break;
        case PhysicsEntry::Kind::Trigger:
            e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            break;
        default:
            e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            break;
    }
    e.object->forceActivationState(activationOf(e));
    e.object->setCollisionShape(e.shape.get());
    const btTransform pose = ownPose(e);
    e.object->setWorldTransform(pose);
    e.object->setInterpolationWorldTransform(pose);
    e.syncedVersion = e.transform->version();
    addToBullet(e);
    btVector3 mn, mx;
    e.shape->getAabb(pose, mn, mx);
    wakeAround(mn, mx);
}

int PhysicsWorld::Impl::activationOf(const PhysicsEntry& e) {
    // Static objects sleep (nothing to update each step); triggers and controllers stay awake so
    // that what they meet is noticed even when it rests.
    return e.kind == PhysicsEntry::Kind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
}

void PhysicsWorld::Impl::parkCollider(Collider& c) {
    // Switched off before it ever joined (a pool filling up ahead of play): it joins now, parked,
    // so that its first switching on allocates nothing. A part of a body joins with its body.
    if (!c.entry_ && !findBody(c)) placeCollider(c);
    PhysicsEntry* e = c.entry_;
    if (!e || e->kind == PhysicsEntry::Kind::Body) {
        detachCollider(c);  // a part: its body is built again without it
        return;
    }
    if (e->parked) return;
    btBroadphaseProxy* proxy = e->object ? e->object->getBroadphaseHandle() : nullptr;
    if (!proxy) {
        deleteEntry(*e);
        return;
    }
    e->setParked(true);
    // Its pairs go as they would with the object; with no group it makes no new ones, and the
    // filters of every cast skip it. It keeps its activation: a trigger stays awake, so Bullet
    // keeps it in its tree of moving objects and its coming back moves no tree node.
    broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    proxy->m_collisionFilterGroup &= ~kGroupAll;  // the cast bits stay (they say: never)
    proxy->m_collisionFilterMask = 0;
    // Whatever rested on it must fall.
    btVector3 mn, mx;
    e->shape->getAabb(e->object->getWorldTransform(), mn, mx);
    wakeAround(mn, mx);
}

void PhysicsWorld::Impl::unpark(PhysicsEntry& e, bool reshape) {
    Collider& c = *e.parts[0].collider;
    if (reshape || c.transform().lossyScale() != e.parts[0].scale) {
        // Built again, as when it first came in.
        world.removeCollisionObject(e.object.get());
        e.setParked(false);
        buildOwnShape(e);
        return;
    }
    e.setParked(false);
    btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
    groupsOf(e, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    // It may have moved while off, when no move was watched.
    if (e.transform->version() != e.syncedVersion) {
        const btTransform pose = ownPose(e);
        e.object->setWorldTransform(pose);
        e.object->setInterpolationWorldTransform(pose);
        e.syncedVersion = e.transform->version();
        world.updateSingleAabb(e.object.get());
    }
    findPairsOf(*e.object);
    btVector3 mn, mx;
    e.shape->getAabb(e.object->getWorldTransform(), mn, mx);
    wakeAround(mn, mx);
}

void PhysicsWorld::Impl::findPairsOf(btCollisionObject& object) {
    // What Bullet does for a new object: pair it with every object whose bounds it overlaps (the
    // pair cache applies the groups and ignores pairs it holds already).
    struct Pairer : btBroadphaseAabbCallback {
        btBroadphaseProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            if (proxy != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(proxy));
            return true;
        }
    } pairer;
    pairer.self = object.getBroadphaseHandle();
    pairer.cache = broadphase.getOverlappingPairCache();
    broadphase.aabbTest(pairer.self->m_aabbMin, pairer.self->m_aabbMax, pairer);
}

void PhysicsWorld::Impl::detachCollider(Collider& c) {
    PhysicsEntry* e = c.entry_;
    if (!e) return;
    if (e->kind == PhysicsEntry::Kind::Body) {
        if (c.part_ >= 0 && c.part_ < static_cast<int>(e->parts.size()) && e->parts[c.part_].collider == &c)
            e->parts[c.part_].collider = nullptr;
        e->refreshFirst();
        markRebuild(*e);
        c.entry_ = nullptr;
        c.part_ = -1;
    } else {
        deleteEntry(*e);
    }
}

void PhysicsWorld::Impl::placeCollider(Collider& c) {
    using Kind = PhysicsEntry::Kind;
    Kind want;
    Rigidbody* rb = nullptr;
    if (dynamic_cast<CharacterController*>(&c)) {
        want = Kind::Controller;
    } else {
        rb = findBody(c);
        want = c.isTrigger() ? Kind::Trigger : (rb ? Kind::Body : Kind::Static);
    }
    PhysicsEntry* cur = c.entry_;
    const bool same =
        cur && cur->kind == want && (want == Kind::Static || want == Kind::Controller || cur->body == rb);
    if (same) {
        if (cur->parked) {
            unpark(*cur, c.geometryDirty_);
            c.geometryDirty_ = false;
            return;
        }
        // Switched off and on again between steps, unchanged: Bullet still holds its shape, but it
        // may have moved while off, when no move was watched.
        if (!c.geometryDirty_) {
            syncEntry(*cur);
            return;
        }
        c.geometryDirty_ = false;
        if (want == Kind::Body)
            markRebuild(*cur);
        else
            buildOwnShape(*cur);
        return;
    }
    c.geometryDirty_ = false;
    detachCollider(c);
    if (want == Kind::Body) {
        PhysicsEntry& be = *rb->entry_;
        PhysicsEntry::Part part;
        part.collider = &c;
        part.transform = &c.transform();
        be.parts.push_back(part);
        be.refreshFirst();
        if (part.transform != be.transform) follow(part.transform, &be);
        c.entry_ = &be;
        c.part_ = static_cast<int>(be.parts.size()) - 1;
        markRebuild(be);
        return;
    }
    PhysicsEntry& e = newEntry(want);
    e.body = want == Kind::Trigger ? rb : nullptr;
    if (e.body) ++ridingTriggers;
    e.transform = &c.transform();
    follow(e.transform, &e);
    PhysicsEntry::Part part;
    part.collider = &c;
    part.transform = &c.transform();
    e.parts.push_back(part);
    e.refreshFirst();
    c.entry_ = &e;
    c.part_ = 0;
    buildOwnShape(e);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::applyBodyConfig(PhysicsEntry& e) {
    Rigidbody& rb = *e.body;
    btRigidBody& body = *e.rigid;
    e.kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (e.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        const float mass = std::max(rb.mass_, 1e-6f);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    if (rb.useGravity_ && !e.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(bt::vec(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const uint32_t k = rb.constraints_;
    body.setLinearFactor(
        btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    const float dt = engine.time().fixedDeltaTime;
    body.setDamping(dampingFor(rb.drag_, dt), dampingFor(rb.angularDrag_, dt));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    body.updateInertiaTensor();
    // Fast small bodies sweep so they do not pass through thin floors.
    if (!e.kinematic && !e.parts.empty()) {
        btVector3 mn, mx;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = (mx - mn) * 0.5f;
        const float smallest = std::min({half.x(), half.y(), half.z()});
        body.setCcdMotionThreshold(smallest);
        body.setCcdSweptSphereRadius(smallest * 0.9f);
    } else {
        body.setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::Impl::rebuildBody(PhysicsEntry& e) {
    Rigidbody& rb = *e.body;
    btVector3 lv = bt::vec(rb.velocity_), av = bt::vec(rb.angularVelocity_);
    const bool wasIn = e.object->getBroadphaseHandle() != nullptr;
    if (wasIn) {
        lv = e.rigid->getLinearVelocity();
        av = e.rigid->getAngularVelocity();
    }
    removeFromBullet(e);
    std::erase_if(e.parts, [&](const PhysicsEntry::Part& p) {
        const bool gone = !p.collider || p.collider->entry_ != &e;
        if (gone && p.transform != e.transform) followers.remove(p.transform, &e);
        return gone;
    });
    for (size_t i = 0; i < e.parts.size(); ++i) e.parts[i].collider->part_ = static_cast<int>(i);
    e.refreshFirst();

    e.childShapes.clear();
    std::unique_ptr<btCollisionShape> shape;
    const btTransform bp = bodyPose(e);
    e.compound = false;
    e.ownPart = false;
    if (e.parts.empty()) {
        shape = std::make_unique<btSphereShape>(0.5f);  // stands in for mass properties only
    } else if (e.parts.size() == 1 && e.parts[0].transform == e.transform &&
               e.parts[0].collider->center() == Vector3(0)) {
        auto& p = e.parts[0];
        p.scale = p.transform->lossyScale();
        p.version = p.transform->version();
        shape = makeShape(p.collider->shape(p.scale));
        e.ownPart = true;
        e.ownScale = p.scale;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
        const btTransform inv = bp.inverse();
        for (auto& p : e.parts) {
            p.scale = p.transform->lossyScale();
            p.version = p.transform->version();
            const Quaternion r = p.transform->rotation();
            const Vector3 origin = p.transform->position() + r * (p.collider->center() * p.scale);
            p.local = inv * bt::pose(origin, r);
            auto child = makeShape(p.collider->shape(p.scale));
            compound->addChildShape(p.local, child.get());
            e.childShapes.push_back(std::move(child));
        }
        shape = std::move(compound);
        e.compound = true;
    }
    e.rigid->setCollisionShape(shape.get());
    e.shape = std::move(shape);
    e.rigid->setWorldTransform(bp);
    e.rigid->setInterpolationWorldTransform(bp);
    e.syncedVersion = e.transform->version();
    applyBodyConfig(e);
    addToBullet(e);
    if (!e.kinematic) {
        e.rigid->setLinearVelocity(lv * e.rigid->getLinearFactor());
        e.rigid->setAngularVelocity(av * e.rigid->getAngularFactor());
    }
    e.rigid->activate(true);
    e.shapeDirty = false;
}

}  // namespace engine
