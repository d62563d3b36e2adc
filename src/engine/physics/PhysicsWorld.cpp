#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
namespace {

// Rays longer than this are cut: Bullet works in floats and our worlds are far smaller.
constexpr float kRayLimit = 1e6f;
// How deep a collider must reach into a trigger to be inside it, so that a character standing on
// the cell next to a trap (boxes exactly touching) is not taken for one inside it.
constexpr float kTriggerDepth = 1e-3f;
// Solids closer than this count as touching; Bullet keeps points a little apart at rest.
constexpr float kContactSlop = 0.01f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Created when an engine starts, so that no collider creates it while the engine walks its systems.
[[maybe_unused]] const bool g_hooked = [] {
    Engine::addStartupHook([](Engine& e) { e.system<PhysicsWorld>(); });
    return true;
}();

uint64_t pairKey(uint32_t ida, uint32_t idb) {
    const uint32_t lo = std::min(ida, idb), hi = std::max(ida, idb);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Damping per step that leaves v × (1 − drag × dt) of the velocity, as Bullet applies (1 − d)^dt.
float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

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

bool nearlySame(const btTransform& a, const btTransform& b) {
    constexpr float kEps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < kEps;
}

Vector3 velocityOf(const Collider& c) {
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc->velocity();
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vector3(0);
}

}  // namespace

// ---------------------------------------------------------------- layers

int PhysicsEntry::layer() const {
    if ((compound || parts.empty()) && body) return body->gameObject().layer();
    if (!parts.empty() && parts[0].collider) return parts[0].collider->gameObject().layer();
    return transform ? transform->gameObject().layer() : 0;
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

// ---------------------------------------------------------------- filter

bool PhysicsWorld::Impl::Filter::accepts(const Collider* c) const {
    if (!c || !c->inWorld()) return false;
    if (!triggers && c->isTrigger()) return false;
    const int layer = c->gameObject().layer();
    return ((mask >> layer) & 1u) != 0;
}

bool PhysicsWorld::Impl::Filter::accepts(const PhysicsEntry* e) const {
    if (!e || e == skip || e->parts.empty()) return false;
    if (!triggers && e->kind == PhysicsEntry::Kind::Trigger) return false;
    // Parts of a compound are told apart when a hit names them.
    return e->compound || accepts(e->parts[0].collider);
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
}

PhysicsEntry& PhysicsWorld::Impl::newEntry(PhysicsEntry::Kind kind) {
    auto e = std::make_unique<PhysicsEntry>();
    e->kind = kind;
    e->slot = entries.size();
    PhysicsEntry& ref = *e;
    entries.push_back(std::move(e));
    if (kind == PhysicsEntry::Kind::Body) bodies.push_back(&ref);
    return ref;
}

void PhysicsWorld::Impl::deleteEntry(PhysicsEntry& e) {
    removeFromBullet(e);
    for (auto& p : e.parts)
        if (p.collider && p.collider->entry_ == &e) {
            p.collider->entry_ = nullptr;
            p.collider->part_ = -1;
        }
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
}

void PhysicsWorld::Impl::addToBullet(PhysicsEntry& e) {
    if (!e.object || e.object->getBroadphaseHandle()) return;
    switch (e.kind) {
        case PhysicsEntry::Kind::Body: {
            int group = e.kinematic ? kGroupKinematic : kGroupDynamic;
            int mask = e.kinematic ? (kGroupDynamic | kGroupTrigger) : kGroupAll;
            if (e.parts.empty()) group = mask = 0;  // a body without solid colliders touches nothing
            world.addRigidBody(e.rigid, group, mask);
            break;
        }
        case PhysicsEntry::Kind::Static:
            world.addCollisionObject(e.object.get(), kGroupStatic, kGroupDynamic | kGroupTrigger);
            break;
        case PhysicsEntry::Kind::Trigger:
            world.addCollisionObject(e.object.get(), kGroupTrigger, kGroupAll);
            break;
        case PhysicsEntry::Kind::Controller:
            world.addCollisionObject(e.object.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
            break;
    }
}

void PhysicsWorld::Impl::removeFromBullet(PhysicsEntry& e) {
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
}

// ---------------------------------------------------------------- placing colliders

Rigidbody* PhysicsWorld::Impl::findBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->live_ && rb->entry_)
            return rb;
    return nullptr;
}

btTransform PhysicsWorld::Impl::ownPose(const PhysicsEntry& e) const {
    const Collider& c = *e.parts[0].collider;
    const Transform& t = *e.transform;
    const Quaternion r = t.rotation();
    const Vector3 origin = t.position() + r * (c.center() * e.parts[0].scale);
    // A character controller stays upright whatever its object's rotation.
    return bt::pose(origin, e.kind == PhysicsEntry::Kind::Controller ? identityRotation() : r);
}

btTransform PhysicsWorld::Impl::bodyPose(const PhysicsEntry& e) const {
    return bt::pose(e.transform->position(), e.transform->rotation());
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
            e.object->forceActivationState(ISLAND_SLEEPING);
            break;
        case PhysicsEntry::Kind::Trigger:
            e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            e.object->forceActivationState(DISABLE_DEACTIVATION);
            break;
        default:
            e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            e.object->forceActivationState(DISABLE_DEACTIVATION);
            break;
    }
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

void PhysicsWorld::Impl::detachCollider(Collider& c) {
    PhysicsEntry* e = c.entry_;
    if (!e) return;
    if (e->kind == PhysicsEntry::Kind::Body) {
        if (c.part_ >= 0 && c.part_ < static_cast<int>(e->parts.size()) && e->parts[c.part_].collider == &c)
            e->parts[c.part_].collider = nullptr;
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
        c.entry_ = &be;
        c.part_ = static_cast<int>(be.parts.size()) - 1;
        markRebuild(be);
        return;
    }
    PhysicsEntry& e = newEntry(want);
    e.body = want == Kind::Trigger ? rb : nullptr;
    e.transform = &c.transform();
    PhysicsEntry::Part part;
    part.collider = &c;
    part.transform = &c.transform();
    e.parts.push_back(part);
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
    std::erase_if(e.parts,
                  [&](const PhysicsEntry::Part& p) { return !p.collider || p.collider->entry_ != &e; });
    for (size_t i = 0; i < e.parts.size(); ++i) e.parts[i].collider->part_ = static_cast<int>(i);

    e.childShapes.clear();
    std::unique_ptr<btCollisionShape> shape;
    const btTransform bp = bodyPose(e);
    e.compound = false;
    if (e.parts.empty()) {
        shape = std::make_unique<btSphereShape>(0.5f);  // stands in for mass properties only
    } else if (e.parts.size() == 1 && e.parts[0].transform == e.transform &&
               e.parts[0].collider->center() == Vector3(0)) {
        auto& p = e.parts[0];
        p.scale = p.transform->lossyScale();
        p.version = p.transform->version();
        shape = makeShape(p.collider->shape(p.scale));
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

// ---------------------------------------------------------------- sync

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
                detachCollider(*c);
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
    SlotList<Transform>& moved = engine.movedTransforms();
    movedEntries.clear();
    ++syncPass;
    auto note = [&](PhysicsEntry* e) {
        if (!e || e->syncPass == syncPass) return;
        e->syncPass = syncPass;
        movedEntries.push_back(e);
    };
    for (Transform* t : moved.items()) {
        if (!t) continue;
        const auto& comps = t->gameObject().components();
        for (size_t i = 1; i < comps.size(); ++i) {  // [0] is the transform
            if (auto* c = dynamic_cast<Collider*>(comps[i].get()))
                note(c->entry_);
            else if (auto* rb = dynamic_cast<Rigidbody*>(comps[i].get()))
                note(rb->entry_);
        }
    }
    moved.clear();
    for (PhysicsEntry* e : movedEntries) syncEntry(*e);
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
    for (size_t k = 0; k < e.parts.size(); ++k) {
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

void PhysicsWorld::Impl::sync(bool forStep) {
    processDirty(forStep);
    if (!engine.movedTransforms().empty()) {
        syncMoved();
        if (!dirtyColliders.empty() || !dirtyBodies.empty())
            processDirty(forStep);
        else
            rebuildDirtyBodies();
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (PhysicsEntry* ep : bodies) {
        PhysicsEntry& e = *ep;
        if (e.kinematic || !e.rigid->isActive() || !e.object->getBroadphaseHandle()) continue;
        const btTransform& t = e.rigid->getWorldTransform();
        e.transform->setPositionAndRotation(bt::vec(t.getOrigin()), bt::quat(t.getRotation()));
        e.syncedVersion = e.transform->version();
    }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Impl::step(float dt) {
    processDirty(true);  // bodies added this frame can take their first move
    // A scene without colliders (a menu) has nothing to step, and no pair is owed an exit.
    if (world.getNumCollisionObjects() == 0 && pairs.empty()) return;
    // movePosition/moveRotation: a kinematic body gets there through Bullet, which infers the
    // velocity that pushes others; a dynamic one is placed there.
    for (PhysicsEntry* ep : bodies) {
        PhysicsEntry& e = *ep;
        Rigidbody& rb = *e.body;
        if (!rb.hasMovePosition_ && !rb.hasMoveRotation_) continue;
        const Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : e.transform->position();
        const Quaternion q = rb.hasMoveRotation_ ? rb.moveRotation_ : e.transform->rotation();
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        e.transform->setPositionAndRotation(p, q);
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

// ---------------------------------------------------------------- contacts

namespace {
bool touches(const btManifoldPoint& pt, bool trigger) {
    const float d = pt.getDistance();
    return trigger ? d < -kTriggerDepth : d <= kContactSlop;
}
}  // namespace

void PhysicsWorld::Impl::collectContacts() {
    touching.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* e0 = static_cast<const PhysicsEntry*>(m->getBody0()->getUserPointer());
        auto* e1 = static_cast<const PhysicsEntry*>(m->getBody1()->getUserPointer());
        if (!e0 || !e1) continue;
        const bool trigger =
            e0->kind == PhysicsEntry::Kind::Trigger || e1->kind == PhysicsEntry::Kind::Trigger;
        // One manifold is one pair of parts: its first touching point names them.
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!touches(pt, trigger)) continue;
            Collider* a = e0->colliderAt(pt.m_index0);
            Collider* b = e1->colliderAt(pt.m_index1);
            if (!a || !b || a == b || !a->live_ || !b->live_) continue;
            // Parts of a compound may sit on layers of their own.
            if (!Layers::collides(a->gameObject().layer(), b->gameObject().layer())) continue;
            touching.push_back({pairKey(a->id_, b->id_), a, b, trigger, m, i});
            break;
        }
    }
    std::sort(touching.begin(), touching.end(), [](const TouchingManifold& x, const TouchingManifold& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    // Walk the touching pairs and the pairs of the last step side by side; kept pairs move over
    // with their handles.
    nextPairs.clear();
    endedPairs.clear();
    begun.clear();
    contacts.clear();
    begunRuns.clear();
    size_t a = 0;
    auto endUpTo = [&](uint64_t key) {
        for (; a < pairs.size() && (pairs[a].gone || pairs[a].key < key); ++a)
            if (!pairs[a].gone && pairs[a].entered) endedPairs.push_back(std::move(pairs[a]));
    };
    for (size_t i = 0; i < touching.size();) {
        size_t j = i;
        bool trigger = false;
        while (j < touching.size() && touching[j].key == touching[i].key) trigger |= touching[j++].trigger;
        endUpTo(touching[i].key);
        if (a < pairs.size() && pairs[a].key == touching[i].key) {
            nextPairs.push_back(std::move(pairs[a++]));
        } else {
            Pair p;
            p.key = touching[i].key;
            const bool aLow = touching[i].a->id_ < touching[i].b->id_;
            p.a = Handle<Collider>(aLow ? touching[i].a : touching[i].b);
            p.b = Handle<Collider>(aLow ? touching[i].b : touching[i].a);
            p.trigger = trigger;
            nextPairs.push_back(std::move(p));
        }
        if (!nextPairs.back().entered) begunRuns.emplace_back(i, j);
        i = j;
    }
    endUpTo(~0ull);
    pairs.swap(nextPairs);

    // Contact points of begun solid pairs, copied before a callback can free any manifold.
    size_t pairIndex = 0;
    for (const auto& [first, last] : begunRuns) {
        while (pairs[pairIndex].key != touching[first].key) ++pairIndex;
        Begun b{pairIndex, contacts.size(), 0};
        if (!pairs[pairIndex].trigger) {
            for (size_t k = first; k < last; ++k) {
                const TouchingManifold& t = touching[k];
                for (int q = 0; q < t.manifold->getNumContacts(); ++q) {
                    const btManifoldPoint& pt = t.manifold->getContactPoint(q);
                    if (!touches(pt, false)) continue;
                    contacts.push_back({t.a, (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
                                        pt.m_normalWorldOnB, pt.getDistance(), pt.getAppliedImpulse()});
                }
            }
        }
        b.contacts = contacts.size() - b.firstContact;
        begun.push_back(b);
    }

    // Callbacks may destroy or switch off anything; pairs that go meanwhile are only marked.
    delivering = true;
    for (const Pair& p : endedPairs) deliver(false, p, nullptr, 0);
    for (const Begun& b : begun) {
        if (pairs[b.pair].gone) continue;
        pairs[b.pair].entered = true;
        const Pair p = pairs[b.pair];
        deliver(true, p, contacts.data() + b.firstContact, b.contacts);
    }
    delivering = false;
    std::erase_if(pairs, [](const Pair& p) { return p.gone; });
    endedPairs.clear();
}

void PhysicsWorld::Impl::deliver(bool enter, const Pair& p, const RawContact* contacts, size_t count) {
    auto sendTo = [&](const Handle<Collider>& selfH, const Handle<Collider>& otherH) {
        Collider* self = selfH.get();
        Collider* other = otherH.get();
        if (!self || !other) return;
        Handle<GameObject> targets[2];
        targets[0] = Handle<GameObject>(&self->gameObject());
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
            targets[1] = Handle<GameObject>(&rb->gameObject());

        // One record reused for every contact (callbacks get it only while they run), so that a
        // landing does not allocate its contact list again each time.
        Collision& col = collision;
        col.collider = nullptr;
        col.rigidbody = nullptr;
        col.gameObject = nullptr;
        col.contacts.clear();
        col.relativeVelocity = Vector3(0);
        col.impulse = Vector3(0);
        if (!p.trigger) {
            // On enter, velocities from before the step: by now the solver has stopped them.
            auto speed = [enter](const Collider& c) -> Vector3 {
                Rigidbody* rb = c.attachedRigidbody();
                return enter && rb && rb->entry_ ? rb->entry_->preVelocity : velocityOf(c);
            };
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = &other->gameObject();
            col.relativeVelocity = speed(*other) - speed(*self);
            for (size_t i = 0; i < count; ++i) {
                const RawContact& rc = contacts[i];
                const float sign = rc.a == self ? 1.0f : -1.0f;
                ContactPoint cp;
                cp.point = bt::vec(rc.point);
                cp.normal = bt::vec(rc.normalOnB) * sign;
                cp.separation = rc.distance;
                cp.thisCollider = self;
                cp.otherCollider = other;
                col.contacts.push_back(cp);
                col.impulse += cp.normal * rc.impulse;
            }
        }
        for (const auto& target : targets) {
            for (size_t i = 0;; ++i) {
                GameObject* go = target.get();
                if (!go || !go->activeInHierarchy() || i >= go->components().size()) break;
                if (!selfH || !otherH) return;
                Component* c = go->components()[i].get();
                if (p.trigger) {
                    if (enter)
                        c->OnTriggerEnter(*otherH.get());
                    else
                        c->OnTriggerExit(*otherH.get());
                } else {
                    if (enter)
                        c->OnCollisionEnter(col);
                    else
                        c->OnCollisionExit(col);
                }
            }
        }
    };
    sendTo(p.a, p.b);
    sendTo(p.b, p.a);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::FilteredRay::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return filter.accepts(static_cast<const PhysicsEntry*>(o->getUserPointer()));
}

Collider* PhysicsWorld::Impl::FilteredRay::accepted(const btCollisionWorld::LocalRayResult& r) const {
    auto* e = static_cast<const PhysicsEntry*>(r.m_collisionObject->getUserPointer());
    Collider* c = e->colliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    return filter.accepts(c) ? c : nullptr;
}

btVector3 PhysicsWorld::Impl::FilteredRay::worldNormal(const btCollisionWorld::LocalRayResult& r,
                                                       bool normalInWorld) {
    return normalInWorld ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

RaycastHit PhysicsWorld::Impl::makeHit(const btVector3& from, const btVector3& to, float fraction,
                                       Collider& c, const btVector3& normal) {
    RaycastHit h;
    h.point = bt::vec(from.lerp(to, fraction));
    h.normal = normal.fuzzyZero() ? Vector3(0) : bt::vec(normal.normalized());
    h.distance = fraction * (to - from).length();
    h.collider = &c;
    h.rigidbody = c.attachedRigidbody();
    h.gameObject = &c.gameObject();
    return h;
}

bool PhysicsWorld::Impl::rayClosest(const btVector3& from, const btVector3& to, const Filter& f,
                                    RaycastHit* hit) {
    struct Closest : FilteredRay {
        Collider* collider = nullptr;
        btVector3 normal{0, 0, 0};
        using FilteredRay::FilteredRay;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            Collider* c = accepted(r);
            if (!c) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            collider = c;
            normal = worldNormal(r, normalInWorld);
            return r.m_hitFraction;
        }
    } cb(f);
    world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    if (hit) *hit = makeHit(from, to, cb.m_closestHitFraction, *cb.collider, cb.normal);
    return true;
}

bool PhysicsWorld::Impl::sweepCapsule(const btConvexShape& shape, const Vector3& from, const Vector3& to,
                                      const Filter& f, float& fraction, Vector3& normal, Vector3& point) {
    struct Closest : btCollisionWorld::ConvexResultCallback {
        const Filter& filter;
        btVector3 dir;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        bool hit = false;
        Closest(const Filter& fl, const btVector3& d) : filter(fl), dir(d) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return filter.accepts(static_cast<const PhysicsEntry*>(o->getUserPointer()));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
            auto* e = static_cast<const PhysicsEntry*>(r.m_hitCollisionObject->getUserPointer());
            Collider* c = e->colliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!filter.accepts(c)) return m_closestHitFraction;
            const btVector3 n =
                worldNormal ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.dot(dir) >= 0) return m_closestHitFraction;  // moving away from it
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;  // world space for sweeps
            hit = true;
            return r.m_hitFraction;
        }
    } cb(f, bt::vec(to - from));
    const btTransform a = bt::pose(from, identityRotation());
    const btTransform b = bt::pose(to, identityRotation());
    world.convexSweepTest(&shape, a, b, cb);
    if (!cb.hit) return false;
    fraction = cb.m_closestHitFraction;
    normal = cb.normal.fuzzyZero() ? Vector3(0) : bt::vec(cb.normal.normalized());
    point = bt::vec(cb.point);
    return true;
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

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    const Vector3 d = direction / len;
    const float dist = std::min(maxDistance, kRayLimit);
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    return impl_->rayClosest(bt::vec(origin), bt::vec(origin + d * dist), f, hit);
}

bool PhysicsWorld::linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                            QueryTriggers triggers) {
    if (!(glm::length(end - start) > 1e-12f)) return false;
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    return impl_->rayClosest(bt::vec(start), bt::vec(end), f, hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return out;
    const Vector3 d = direction / len;
    const float dist = std::min(maxDistance, kRayLimit);
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    struct All : Impl::FilteredRay {
        std::vector<std::tuple<float, Collider*, btVector3>> hits;
        using FilteredRay::FilteredRay;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            Collider* c = accepted(r);
            if (!c) return m_closestHitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.emplace_back(r.m_hitFraction, c, worldNormal(r, normalInWorld));
            return m_closestHitFraction;  // keep going
        }
    } cb(f);
    const btVector3 from = bt::vec(origin), to = bt::vec(origin + d * dist);
    impl_->world.rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const auto& x, const auto& y) { return std::get<0>(x) < std::get<0>(y); });
    for (const auto& [frac, c, n] : cb.hits) out.push_back(Impl::makeHit(from, to, frac, *c, n));
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(bt::pose(center, identityRotation()));
    struct Touching : btCollisionWorld::ContactResultCallback {
        const Impl::Filter& filter;
        const btCollisionObject* probe;
        std::vector<Collider*>& out;
        Touching(const Impl::Filter& fl, const btCollisionObject* p, std::vector<Collider*>& o)
            : filter(fl), probe(p), out(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return filter.accepts(static_cast<const PhysicsEntry*>(o->getUserPointer()));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            const bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* w = probeIs0 ? w1 : w0;
            int index = probeIs0 ? i1 : i0;
            if (index < 0) index = w->m_index;
            auto* e = static_cast<const PhysicsEntry*>(w->getCollisionObject()->getUserPointer());
            if (!e) return 0;
            Collider* c = e->colliderAt(index);
            if (filter.accepts(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return 0;
        }
    } cb(f, &probe, out);
    impl_->world.contactTest(&probe, cb);
    return out;
}

// ---------------------------------------------------------------- Physics (static helpers)

namespace {
PhysicsWorld& currentWorld() { return Engine::current().system<PhysicsWorld>(); }
}  // namespace

Vector3 Physics::gravity() { return currentWorld().gravity(); }
void Physics::setGravity(const Vector3& g) { currentWorld().setGravity(g); }
void Physics::syncTransforms() { currentWorld().syncTransforms(); }

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    return currentWorld().raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    return currentWorld().raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    return currentWorld().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggers triggers) {
    return currentWorld().linecast(start, end, &hit, layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, uint32_t layerMask, QueryTriggers triggers) {
    return currentWorld().linecast(start, end, nullptr, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    return currentWorld().overlapSphere(center, radius, layerMask, triggers);
}

}  // namespace engine
