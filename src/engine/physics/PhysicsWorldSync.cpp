// Keeping Bullet in line with the components and the transforms that moved.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
namespace {

bool nearlySame(const btTransform& a, const btTransform& b) {
    constexpr float kEps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < kEps;
}

}  // namespace

void PhysicsWorld::Impl::processDirty(bool forStep) {
    if (!dirtyBodies.empty()) {
        auto changed = std::move(spareBodies);
        changed.clear();
        changed.swap(dirtyBodies);
        for (auto& h : changed) {
            Rigidbody* rb = h.get();
            if (!rb) continue;
            rb->dirty_ = false;
            if (rb->live_ && !rb->entry_) {
                PhysicsEntry& e = newEntry(PhysicsEntry::Kind::Body);
                e.body = rb;
                e.transform = &rb->transform();
                follow(e.transform, &e);
                btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, nullptr);
                auto body = std::make_unique<btRigidBody>(info);
                e.rigid = body.get();
                e.object = std::move(body);
                e.object->setUserPointer(&e);
                markRebuild(e);
                rb->entry_ = &e;
                // Colliders below may now belong to this body.
                for (Collider* c : rb->gameObject().getComponentsInChildren<Collider>(true))
                    if (c->inWorld()) colliderChanged(*c);
            } else if (!rb->live_ && rb->entry_) {
                rb->velocity_ = bt::vec(rb->entry_->rigid->getLinearVelocity());
                rb->angularVelocity_ = bt::vec(rb->entry_->rigid->getAngularVelocity());
                forgetBody(*rb);
            } else if (rb->entry_ && rb->entry_->kinematic != rb->isKinematic_) {
                markRebuild(*rb->entry_);  // new broadphase groups
            }
        }
        changed.clear();
        spareBodies = std::move(changed);
    }
    if (!dirtyColliders.empty()) {
        auto list = std::move(spareColliders);
        list.clear();
        list.swap(dirtyColliders);
        for (auto& h : list) {
            Collider* c = h.get();
            if (!c) continue;
            if (!c->live_) {
                // Switched off: casts skip it at once; Bullet lets go of it at the next step, so
                // switching a collider off and on again between steps changes no contact.
                if (!forStep) {
                    dirtyColliders.push_back(h);
                    continue;
                }
                c->dirty_ = false;
                parkCollider(*c);
                continue;
            }
            c->dirty_ = false;
            placeCollider(*c);
        }
        list.clear();
        spareColliders = std::move(list);
    }
    rebuildDirtyBodies();
}

void PhysicsWorld::Impl::rebuildDirtyBodies() {
    if (!bodiesDirty) return;
    bodiesDirty = false;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->shapeDirty) rebuildBody(*bodies[i]);
}

void PhysicsWorld::Impl::syncMoved() {
    // The entries of the transforms that moved since the last sync, each once, in the order
    // they first moved: a cast after a few things moved costs those few, not the whole world.
    // Each pass over the list asks the memory for what the next pass reads, so that the misses
    // of many moved transforms overlap instead of following one another.
    SlotList<Transform>& moved = engine.movedTransforms();
    movedEntries.clear();
    ++syncPass;
    // A transform that one entry alone follows names it; the others are looked up.
    for (const Transform* t : moved.items()) {
        if (!t) continue;
        if (const void* note = t->watchNote())
            __builtin_prefetch(note);
        else
            followers.prefetch(t);
    }
    for (Transform* t : moved.items()) {
        if (!t) continue;
        if (PhysicsEntry* e = notedFollower(t)) {
            movedEntries.push_back(e);
            continue;
        }
        followers.forEach(t, [&](PhysicsEntry* e) {
            __builtin_prefetch(e);
            movedEntries.push_back(e);
        });
    }
    moved.clear();
    for (const PhysicsEntry* e : movedEntries) {
        if (!e->ownPart) __builtin_prefetch(e->parts.data());
        __builtin_prefetch(e->object.get());
    }
    for (PhysicsEntry* e : movedEntries) {
        if (e->syncPass == syncPass || e->parked) continue;
        e->syncPass = syncPass;
        syncEntry(*e);
    }
}

void PhysicsWorld::Impl::syncEntry(PhysicsEntry& e) {
    using Kind = PhysicsEntry::Kind;
    if (e.kind != Kind::Body) {
        if (e.transform->version() == e.syncedVersion) return;
        e.syncedVersion = e.transform->version();
        Collider& c = *e.parts[0].collider;
        if (e.kind != Kind::Controller) {
            Rigidbody* rb = findBody(c);
            if ((e.kind == Kind::Static && rb) || (e.kind == Kind::Trigger && rb != e.body)) {
                colliderChanged(c);  // moved under or out of a body
                return;
            }
        }
        if (c.transform().lossyScale() != e.parts[0].scale) {
            buildOwnShape(e);
            return;
        }
        btVector3 mn0, mx0, mn1, mx1;
        e.shape->getAabb(e.object->getWorldTransform(), mn0, mx0);
        const btTransform pose = ownPose(e);
        e.object->setWorldTransform(pose);
        e.object->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(e.object.get());
        if (e.kind != Kind::Controller) {
            e.shape->getAabb(pose, mn1, mx1);
            mn0.setMin(mn1);
            mx0.setMax(mx1);
            wakeAround(mn0, mx0);
        }
        return;
    }
    if (e.shapeDirty) return;
    const btTransform bp = bodyPose(e);
    bool childMoved = false;
    if (e.ownPart && e.transform->lossyScale() != e.ownScale) markRebuild(e);
    for (size_t k = 0; !e.ownPart && k < e.parts.size(); ++k) {
        auto& p = e.parts[k];
        if (!p.collider || p.transform->version() == p.version) continue;
        p.version = p.transform->version();
        if (p.transform != e.transform && findBody(*p.collider) != e.body) {
            colliderChanged(*p.collider);
            continue;
        }
        if (p.transform->lossyScale() != p.scale) {
            markRebuild(e);
            break;
        }
        if (!e.compound) continue;
        const Quaternion r = p.transform->rotation();
        const Vector3 origin = p.transform->position() + r * (p.collider->center() * p.scale);
        const btTransform local = bp.inverse() * bt::pose(origin, r);
        if (nearlySame(local, p.local)) continue;
        p.local = local;
        static_cast<btCompoundShape*>(e.shape.get())->updateChildTransform(static_cast<int>(k), local, false);
        childMoved = true;
    }
    if (e.shapeDirty) return;
    if (childMoved) static_cast<btCompoundShape*>(e.shape.get())->recalculateLocalAabb();
    if (e.transform->version() != e.syncedVersion || childMoved) {
        // A moved transform teleports the body, kinematic or not; velocities are kept.
        e.syncedVersion = e.transform->version();
        e.rigid->setWorldTransform(bp);
        e.rigid->setInterpolationWorldTransform(bp);
        if (e.object->getBroadphaseHandle()) world.updateSingleAabb(e.rigid);
        e.rigid->activate(true);
    }
}

void PhysicsWorld::Impl::readLayers() {
    SlotList<GameObject>& relayered = engine.relayeredObjects();
    for (const GameObject* go : relayered.items()) {
        if (!go) continue;
        go->getComponents(relayeredColliders);
        for (Collider* c : relayeredColliders)
            if (c->entry_ && c->entry_->first == c) c->entry_->refreshCastBits();
    }
    relayered.clear();
}

void PhysicsWorld::Impl::sync(bool forStep) {
    if (!engine.relayeredObjects().empty()) readLayers();
    processDirty(forStep);
    SlotList<Transform>& moved = engine.movedTransforms();
    if (!moved.empty()) {
        syncMoved();
        if (!dirtyColliders.empty() || !dirtyBodies.empty())
            processDirty(forStep);
        else
            rebuildDirtyBodies();
    } else if (moved.size() != 0) {
        // Only the holes the write-back left: dropped, or they would pile up over the steps in
        // which nothing else moves and grow the list.
        moved.clear();
    }
}

void PhysicsWorld::Impl::writeBack() {
    SlotList<Transform>& moved = engine.movedTransforms();
    for (PhysicsEntry* ep : bodies) {
        PhysicsEntry& e = *ep;
        if (e.kinematic || !e.rigid->isActive() || !e.object->getBroadphaseHandle()) continue;
        Transform& t = *e.transform;
        const bool movedBefore = moved.contains(t);
        const btTransform& pose = e.rigid->getWorldTransform();
        t.setPositionAndRotation(bt::vec(pose.getOrigin()), bt::quat(pose.getRotation()));
        e.syncedVersion = t.version();
        if (movedBefore) continue;  // it has changes of its own for the next sync
        // A move of our own making, which Bullet has already: unless something else follows the
        // transform (a trigger riding on the body), the next cast need not look at it. Children
        // that moved with it stay listed, for their own parts, bodies and triggers.
        if (!e.ownPart)
            for (auto& p : e.parts)
                if (p.collider && p.transform == &t) p.version = t.version();
        if (notedFollower(&t) == &e || followers.soleFollower(&t) == &e) moved.remove(t);
    }
}

}  // namespace engine
