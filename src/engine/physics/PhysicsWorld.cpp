// The physics world itself: its Bullet objects and entries, component notifications and the step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
// Created when an engine starts, so that no collider creates it while the engine walks its systems.
void addPhysicsWorldAtStart() {
    Engine::addStartupHook([](Engine& e) { e.system<PhysicsWorld>(); });
}

// ---------------------------------------------------------------- layers

int PhysicsEntry::layer() const {
    if ((compound || parts.empty()) && body) return body->gameObject().layer();
    if (!parts.empty() && parts[0].collider) return parts[0].collider->gameObject().layer();
    return transform ? transform->gameObject().layer() : 0;
}

int PhysicsEntry::castBits() const {
    const int bits = kind == Kind::Trigger ? kCastTrigger : 0;
    if (parked) return bits | kCastNever;
    if (compound) return bits | (parts.empty() ? kCastNever : kCastAnyLayer);
    if (!firstLive) return bits | kCastNever;
    return bits | (firstObject->layer() & kCastLayer);
}

void PhysicsEntry::refreshCastBits() {
    btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
    if (proxy)
        proxy->m_collisionFilterGroup =
            (proxy->m_collisionFilterGroup & kGroupAll) | (castBits() << kCastShift);
}

LayerDispatcher::LayerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&LayerDispatcher::nearCallback);
}

void LayerDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* ea = static_cast<const PhysicsEntry*>(a->getUserPointer());
    auto* eb = static_cast<const PhysicsEntry*>(b->getUserPointer());
    // Read every step, so an object moved to another layer meets what its new layer meets.
    if (ea && eb && !Layers::collides(ea->layer(), eb->layer())) {
        if (pair.m_algorithm) {
            // The pair's contact points would hold the two together: drop them, and wake what
            // rested on them.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
            if (!a->isStaticOrKinematicObject()) a->activate(true);
            if (!b->isStaticOrKinematicObject()) b->activate(true);
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// ---------------------------------------------------------------- life

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    world.setGravity(bt::vec(gravity));
    // Only moving objects need new bounds each step; we update the others when they move.
    world.setForceUpdateAllAabbs(false);
    // Six solver passes: stacks of game props settle just as well as with Bullet's ten, and a step
    // with a few hundred resting bodies stays inside a frame budget on a phone.
    world.getSolverInfo().m_numIterations = 6;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        removeFromBullet(*e);
        for (auto& p : e->parts)
            if (p.collider && p.collider->entry_ == e.get()) {
                p.collider->entry_ = nullptr;
                p.collider->world_ = nullptr;
            }
        if (e->body && e->kind == PhysicsEntry::Kind::Body && e->body->entry_ == e.get()) {
            e->body->entry_ = nullptr;
            e->body->world_ = nullptr;
        }
    }
    entries.clear();
    followers.clear();
}

PhysicsEntry& PhysicsWorld::Impl::newEntry(PhysicsEntry::Kind kind) {
    std::unique_ptr<PhysicsEntry> e;
    if (spareEntries.empty()) {
        e = std::make_unique<PhysicsEntry>();
    } else {
        e = std::move(spareEntries.back());
        spareEntries.pop_back();
    }
    e->kind = kind;
    e->slot = entries.size();
    PhysicsEntry& ref = *e;
    entries.push_back(std::move(e));
    if (kind == PhysicsEntry::Kind::Body) bodies.push_back(&ref);
    return ref;
}

void PhysicsWorld::Impl::deleteEntry(PhysicsEntry& e) {
    removeFromBullet(e);
    if (e.transform) followers.remove(e.transform, &e);
    for (auto& p : e.parts) {
        if (p.transform != e.transform) followers.remove(p.transform, &e);
        if (p.collider && p.collider->entry_ == &e) {
            p.collider->entry_ = nullptr;
            p.collider->part_ = -1;
        }
    }
    if (e.kind == PhysicsEntry::Kind::Trigger && e.body) --ridingTriggers;
    if (e.kind == PhysicsEntry::Kind::Body) {
        if (e.body && e.body->entry_ == &e) e.body->entry_ = nullptr;
        std::erase(bodies, &e);
    }
    const size_t slot = e.slot;
    std::unique_ptr<PhysicsEntry> dead = std::move(entries[slot]);
    if (slot + 1 != entries.size()) {
        entries[slot] = std::move(entries.back());
        entries[slot]->slot = slot;
    }
    entries.pop_back();
    // Kept, with the room of its list of parts, for the next collider that comes in: a retired
    // pattern's entries serve the next one laid, and a trap's first switching on takes one.
    std::vector<PhysicsEntry::Part> parts = std::move(dead->parts);
    parts.clear();
    *dead = PhysicsEntry{};
    dead->parts = std::move(parts);
    spareEntries.push_back(std::move(dead));
}

void PhysicsWorld::Impl::groupsOf(const PhysicsEntry& e, int& group, int& mask) {
    switch (e.kind) {
        case PhysicsEntry::Kind::Body:
            group = e.kinematic ? kGroupKinematic : kGroupDynamic;
            mask = e.kinematic ? (kGroupDynamic | kGroupTrigger) : kGroupAll;
            if (e.parts.empty()) group = mask = 0;  // a body without solid colliders touches nothing
            break;
        case PhysicsEntry::Kind::Static:
            group = kGroupStatic;
            mask = kGroupDynamic | kGroupTrigger;
            break;
        case PhysicsEntry::Kind::Trigger:
            group = kGroupTrigger;
            mask = kGroupAll;
            break;
        case PhysicsEntry::Kind::Controller:
            group = kGroupKinematic;
            mask = kGroupDynamic | kGroupTrigger;
            break;
    }
    group |= e.castBits() << kCastShift;
}

void PhysicsWorld::Impl::addToBullet(PhysicsEntry& e) {
    if (!e.object || e.object->getBroadphaseHandle()) return;
    int group = 0, mask = 0;
    groupsOf(e, group, mask);
    if (e.rigid)
        world.addRigidBody(e.rigid, group, mask);
    else
        world.addCollisionObject(e.object.get(), group, mask);
}

void PhysicsWorld::Impl::removeFromBullet(PhysicsEntry& e) {
    e.setParked(false);
    if (!e.object || !e.object->getBroadphaseHandle()) return;
    btVector3 mn, mx;
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), mn, mx);
    if (e.rigid)
        world.removeRigidBody(e.rigid);
    else
        world.removeCollisionObject(e.object.get());
    // Whatever rested on it must fall.
    wakeAround(mn, mx);
}

void PhysicsWorld::Impl::wakeAround(const btVector3& mn, const btVector3& mx) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
            return true;
        }
    } waker;
    const btVector3 slop(kContactSlop, kContactSlop, kContactSlop);
    broadphase.aabbTest(mn - slop, mx + slop, waker);
}

// ---------------------------------------------------------------- component notifications

void PhysicsWorld::Impl::colliderChanged(Collider& c) {
    if (c.dirty_) return;
    c.dirty_ = true;
    dirtyColliders.emplace_back(&c);
}

void PhysicsWorld::Impl::bodyChanged(Rigidbody& rb) {
    if (rb.dirty_) return;
    rb.dirty_ = true;
    dirtyBodies.emplace_back(&rb);
}

void PhysicsWorld::Impl::forgetCollider(Collider& c, bool deliverExits) {
    detachCollider(c);
    c.live_ = false;
    std::vector<Pair> owed;
    for (Pair& p : pairs) {
        if (p.gone) continue;
        const uint32_t lo = static_cast<uint32_t>(p.key >> 32), hi = static_cast<uint32_t>(p.key);
        if (lo != c.id_ && hi != c.id_) continue;
        p.gone = true;
        if (deliverExits && p.entered) owed.push_back(p);
    }
    if (!delivering) std::erase_if(pairs, [](const Pair& p) { return p.gone; });
    for (const Pair& p : owed) deliver(false, p, nullptr, 0);
}

void PhysicsWorld::Impl::forgetBody(Rigidbody& rb) {
    PhysicsEntry* e = rb.entry_;
    if (!e) return;
    for (auto& p : e->parts)
        if (Collider* c = p.collider; c && c->entry_ == e) {
            c->entry_ = nullptr;
            c->part_ = -1;
            colliderChanged(*c);  // it becomes static, or part of a body further up
        }
    deleteEntry(*e);
    rb.entry_ = nullptr;
    // Triggers that rode on it stand on their own now (or ride a body further up).
    if (ridingTriggers == 0) return;
    for (auto& other : entries)
        if (other->kind == PhysicsEntry::Kind::Trigger && other->body == &rb) {
            other->body = nullptr;
            --ridingTriggers;
            if (Collider* c = other->parts[0].collider) colliderChanged(*c);
        }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Impl::step(float dt) {
    processDirty(true);  // bodies added this frame can take their first move
    // A scene without colliders (a menu) has nothing to step, and no pair is owed an exit.
    if (world.getNumCollisionObjects() == 0 && pairs.empty()) return;
    // movePosition: a kinematic body gets there through Bullet, which infers the velocity that
    // pushes others; a dynamic one is placed there.
    for (PhysicsEntry* ep : bodies) {
        PhysicsEntry& e = *ep;
        Rigidbody& rb = *e.body;
        if (!rb.hasMovePosition_) continue;
        const Vector3 p = rb.movePosition_;
        const Quaternion q = e.transform->rotation();
        rb.hasMovePosition_ = false;
        e.transform->setPosition(p);
        if (e.kinematic && !e.shapeDirty) {
            e.rigid->setWorldTransform(bt::pose(p, q));
            e.syncedVersion = e.transform->version();
            if (e.object->getBroadphaseHandle()) world.updateSingleAabb(e.rigid);
            e.rigid->activate(true);
        }
    }
    sync(true);
    if (dt != dampingDt) {
        dampingDt = dt;
        for (PhysicsEntry* e : bodies)
            e->rigid->setDamping(dampingFor(e->body->drag_, dt), dampingFor(e->body->angularDrag_, dt));
    }
    for (PhysicsEntry* e : bodies) e->preVelocity = bt::vec(e->rigid->getLinearVelocity());
    world.stepSimulation(dt, 0, dt);
    writeBack();
    collectContacts();
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { impl_->step(dt); }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(bt::vec(g));
    // Bullet skips sleeping bodies here; they must wake to the new gravity too.
    for (PhysicsEntry* e : impl_->bodies) {
        if (e->kinematic) continue;
        if (e->body->useGravity()) e->rigid->setGravity(bt::vec(g));
        e->rigid->activate(true);
    }
}

void PhysicsWorld::syncTransforms() { impl_->sync(false); }

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

}  // namespace engine
