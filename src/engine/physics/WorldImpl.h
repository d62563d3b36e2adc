#pragma once
// Inside the physics world (module-internal): one entry per Bullet collision object, the
// bookkeeping that keeps them in line with components and transforms, and the contact pairs.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TransformFollowers.h"

namespace engine {

class Transform;

// Bullet broadphase groups. Kinematic and static objects skip each other unless one side is a
// trigger, so a kinematic character still notices a static trap.
enum : int {
    kGroupDynamic = 1,
    kGroupKinematic = 2,
    kGroupStatic = 4,
    kGroupTrigger = 8,
    kGroupAll = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupTrigger,
    // Above the groups, a proxy's group carries its entry's cast bits (PhysicsEntry::kCast*): no
    // mask has those bits, so pairs ignore them, and a cast's broadphase filter reads them from
    // the proxy it is handed, touching neither the object nor anything of ours.
    kCastShift = 8,
};

// Solids closer than this count as touching; Bullet keeps points a little apart at rest.
inline constexpr float kContactSlop = 0.01f;

/// Bullet's damping for a body's drag at a step length (see PhysicsWorldEntries.cpp).
float dampingFor(float drag, float dt);

// Aligned to a cache line, whose first holds all that the sync of a moved entry reads of it.
struct alignas(64) PhysicsEntry {
    enum class Kind : uint8_t { Static, Trigger, Body, Controller };
    struct Part {
        Collider* collider = nullptr;  // null once the collider left (until the shape is rebuilt)
        Transform* transform = nullptr;
        Vector3 scale{1};
        uint64_t version = ~0ull;
        btTransform local = btTransform::getIdentity();  // in the body's frame (compound parts)
    };

    // First what the sync of moved transforms reads (one cache line).
    Kind kind = Kind::Static;
    bool compound = false;
    bool shapeDirty = false;
    bool kinematic = false;  // as last configured (a change needs new broadphase groups)
    // A switched-off collider's own object stays in Bullet's world, touching and casting nothing,
    // so that switching it on again allocates nothing (pooled objects do it all the time).
    bool parked = false;     // set through setParked
    bool firstLive = false;  // first->inWorld(), kept by the collider (setFirstLive)
    // A body of one part, on its own transform, as a shape of its own: the sync then needs
    // nothing of the parts but that part's scale, kept here.
    bool ownPart = false;
    Vector3 ownScale{1};
    Transform* transform = nullptr;  // whose placement drives this object
    uint64_t syncedVersion = ~0ull;
    uint64_t syncPass = 0;  // the last sync that found it among the moved
    btRigidBody* rigid = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Body

    Collider* first = nullptr;          // the first part's collider (see refreshFirst)
    GameObject* firstObject = nullptr;  // and its object, whose layer the cast bits hold
    Rigidbody* body = nullptr;          // Kind::Body: its component; Kind::Trigger: the body it rides on
    std::vector<Part> parts;

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    Vector3 preVelocity{0};  // before the current step, for relative velocities
    size_t slot = 0;

    /// After any change to the parts.
    void refreshFirst() {
        first = parts.empty() ? nullptr : parts[0].collider;
        firstObject = first ? &first->gameObject() : nullptr;
        firstLive = first && first->inWorld();
        refreshCastBits();
    }
    void setParked(bool p) {
        parked = p;
        refreshCastBits();
    }
    void setFirstLive(bool live) {
        firstLive = live;
        refreshCastBits();
    }

    // What a cast's broadphase filter reads of an entry, kept in its proxy's group (see
    // kCastShift): set as the proxy is made (groupsOf) and kept up by refreshCastBits.
    static constexpr int kCastLayer = 31;         // the layer of the first part's object
    static constexpr int kCastTrigger = 1 << 5;   // a trigger entry
    static constexpr int kCastAnyLayer = 1 << 6;  // a compound with parts: its hits are told apart
    static constexpr int kCastNever = 1 << 7;     // parked, partless or switched off
    int castBits() const;
    /// After a change to the parts, parking or first part's switch of an entry in Bullet's world,
    /// or to the layer of the first part's object.
    void refreshCastBits();

    /// The body its colliders belong to while it is placed (not parked).
    Rigidbody* attachedBody() const { return kind == Kind::Body || kind == Kind::Trigger ? body : nullptr; }

    /// The layer the collision matrix looks at: the body's for a compound, else the collider's.
    int layer() const;

    Collider* colliderAt(int index) const {
        if (!compound) return parts.empty() ? nullptr : parts[0].collider;
        return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index].collider : nullptr;
    }
};

/// One contact point of a pair that began, copied out of Bullet before any callback runs.
struct RawContact {
    Collider* a = nullptr;  // Bullet's body 0 side
    btVector3 point;
    btVector3 normalOnB;  // points from b towards a
    float distance = 0;
    float impulse = 0;
};

/// A Bullet manifold whose parts touch after a step.
struct TouchingManifold {
    uint64_t key = 0;
    Collider* a = nullptr;  // part on Bullet's body 0
    Collider* b = nullptr;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;
    int order = 0;
};

/// Lets two objects meet only when the collision matrix pairs their layers.
class LayerDispatcher : public btCollisionDispatcher {
public:
    explicit LayerDispatcher(btCollisionConfiguration* config);

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

struct PhysicsWorld::Impl {
    explicit Impl(Engine& engine);
    ~Impl();

    // Component notifications.
    uint32_t nextColliderId() { return ++lastColliderId; }
    void colliderChanged(Collider& c);
    void bodyChanged(Rigidbody& rb);
    /// A collider going away for good: out of Bullet now, exits for its begun pairs.
    void forgetCollider(Collider& c, bool deliverExits);
    void forgetBody(Rigidbody& rb);
    void applyBodyConfig(PhysicsEntry& e);

    void sync(bool forStep);
    void processDirty(bool forStep);
    void step(float dt);
    void wakeAround(const btVector3& mn, const btVector3& mx);

    // Queries.
    struct Filter {
        uint32_t mask = ~0u;
        bool triggers = true;
        const PhysicsEntry* skip = nullptr;
        bool accepts(const Collider* c) const;
        /// From the cast bits in the proxy's group alone (see kCastShift).
        bool accepts(const btBroadphaseProxy* p) const;
    };
    /// A ray callback that skips what the filter refuses, before and after the narrow phase.
    struct FilteredRay : btCollisionWorld::RayResultCallback {
        const Filter& filter;
        explicit FilteredRay(const Filter& f) : filter(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override;
        /// The collider a result names, or null when the filter refuses it.
        Collider* accepted(const btCollisionWorld::LocalRayResult& r) const;
        static btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorld);
    };
    /// A hit on `c`, whose body and object are given: a single collider's hit takes them from its
    /// entry, which the cast has read already.
    static RaycastHit makeHit(const btVector3& from, const btVector3& to, float fraction,
                              const btVector3& normal, Collider& c, Rigidbody* body, GameObject& owner);
    static RaycastHit makeHit(const btVector3& from, const btVector3& to, float fraction, Collider& c,
                              const btVector3& normal);
    bool rayClosest(const btVector3& from, const btVector3& to, const Filter& f, RaycastHit* hit);
    /// Nearest hit of an upright capsule swept from `from` to `to` (centre points), against solid
    /// colliders only; hits the capsule moves away from are ignored.
    bool sweepCapsule(const btConvexShape& shape, const Vector3& from, const Vector3& to, const Filter& f,
                      float& fraction, Vector3& normal, Vector3& point);

    Engine& engine;
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<PhysicsEntry>> entries;
    std::vector<std::unique_ptr<PhysicsEntry>> spareEntries;  // deleted, cleared, for reuse
    std::vector<Handle<Collider>> dirtyColliders;
    std::vector<Handle<Rigidbody>> dirtyBodies;
    // Emptied lists kept for the next batch of changes, so that a steady game stops allocating them.
    std::vector<Handle<Collider>> spareColliders;
    std::vector<Handle<Rigidbody>> spareBodies;
    uint32_t lastColliderId = 0;
    bool bodiesDirty = false;                   // some body entry has shapeDirty set
    std::vector<PhysicsEntry*> movedEntries;    // scratch of syncMoved
    std::vector<Collider*> relayeredColliders;  // scratch of readLayers
    TransformFollowers followers;
    size_t ridingTriggers = 0;  // trigger entries that ride on a body
    uint64_t syncPass = 0;
    float dampingDt = 0;

    // Contact pairs that have begun and not yet ended, sorted by key.
    struct Pair {
        uint64_t key = 0;
        Handle<Collider> a, b;  // a has the lower id
        bool trigger = false;
        bool entered = false;  // its enter was delivered (so an exit is owed)
        bool gone = false;
    };
    std::vector<Pair> pairs;
    bool delivering = false;
    std::vector<PhysicsEntry*> bodies;  // the Kind::Body entries
    // Scratch of collectContacts, kept to avoid allocating every step.
    std::vector<TouchingManifold> touching;
    std::vector<Pair> nextPairs, endedPairs;
    struct Begun {
        size_t pair, firstContact, contacts;
    };
    std::vector<Begun> begun;
    std::vector<RawContact> contacts;
    std::vector<std::pair<size_t, size_t>> begunRuns;  // touching runs of pairs that began
    Collision collision;                               // handed to OnCollisionEnter/Exit

private:
    PhysicsEntry& newEntry(PhysicsEntry::Kind kind);
    void deleteEntry(PhysicsEntry& e);
    void addToBullet(PhysicsEntry& e);
    void removeFromBullet(PhysicsEntry& e);
    void placeCollider(Collider& c);
    void detachCollider(Collider& c);
    /// Out of contacts and casts, its Bullet object kept for when it is switched on again.
    void parkCollider(Collider& c);
    /// Back in, where its transform stands now; `reshape` builds its shape again.
    void unpark(PhysicsEntry& e, bool reshape);
    void findPairsOf(btCollisionObject& object);
    static void groupsOf(const PhysicsEntry& e, int& group, int& mask);
    static int activationOf(const PhysicsEntry& e);
    void buildOwnShape(PhysicsEntry& e);
    void rebuildBody(PhysicsEntry& e);
    void rebuildDirtyBodies();
    void markRebuild(PhysicsEntry& e) {
        e.shapeDirty = true;
        bodiesDirty = true;
    }
    /// Links an entry to a transform it follows, and notes on the transform the entry that alone
    /// follows it (see syncMoved); `t` must be alive. Every link is made here.
    void follow(Transform* t, PhysicsEntry* e) {
        followers.add(t, e);
        t->setWatchNote(followers.soleFollower(t));
    }
    /// The entry noted on `t`, when the note still holds: a note is only ever written when a link
    /// is made, so it may name an entry that has gone since (its transform then differs, entries
    /// being kept for reuse) or be null though one entry alone is left.
    static PhysicsEntry* notedFollower(const Transform* t) {
        auto* e = static_cast<PhysicsEntry*>(t->watchNote());
        return e && e->transform == t ? e : nullptr;
    }
    void syncMoved();
    /// Takes the new layers of objects whose layer changed into their entries' cast bits.
    void readLayers();
    void syncEntry(PhysicsEntry& e);
    void writeBack();
    void collectContacts();
    void deliver(bool enter, const Pair& p, const RawContact* contacts, size_t count);
    Rigidbody* findBody(const Collider& c) const;
    btTransform ownPose(const PhysicsEntry& e) const;
    btTransform bodyPose(const PhysicsEntry& e) const;
};

}  // namespace engine
