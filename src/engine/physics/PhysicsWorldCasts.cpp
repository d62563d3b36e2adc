// Ray, line and sphere queries through layer and trigger filters.
#include <algorithm>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
namespace {

// Rays longer than this are cut: Bullet works in floats and our worlds are far smaller.
constexpr float kRayLimit = 1e6f;

}  // namespace

// ---------------------------------------------------------------- filter

bool PhysicsWorld::Impl::Filter::accepts(const Collider* c) const {
    // Callers here pass the result of colliderAt straight in, so null is ordinary input and simply
    // counts as rejected.
    if (!c || !c->inWorld()) return false;
    if (!triggers && c->isTrigger()) return false;
    const int layer = c->gameObject().layer();
    // The layer number picks one bit of the mask: with mask 0b1000, layer 3 gives (8 >> 3) & 1 = 1
    // and passes, while layer 2 gives 2 & 1 = 0 and fails.
    return ((mask >> layer) & 1u) != 0;
}

// Runs before Bullet tests the shape itself, so it works from the bits packed above kCastShift in
// the proxy's filter group and never has to reach the collider.
bool PhysicsWorld::Impl::Filter::accepts(const btBroadphaseProxy* p) const {
    // As accepts(first) for the entry's first part. (A solid collider is never in a trigger
    // entry, nor a trigger in a solid one, once placed; every query places what changed first.)
    const int bits = p->m_collisionFilterGroup >> kCastShift;
    if (bits & PhysicsEntry::kCastNever) return false;
    // A null skip turns this test off; otherwise the one object whose user pointer matches is left
    // out of the query.
    if (skip && static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer() == skip)
        return false;
    if (!triggers && (bits & PhysicsEntry::kCastTrigger)) return false;
    // Lets the object through whatever the mask says, because its parts can differ in layer. The
    // result callbacks must then test the part that was hit, or the mask would be ignored for it.
    if (bits & PhysicsEntry::kCastAnyLayer) return true;
    return ((mask >> (bits & PhysicsEntry::kCastLayer)) & 1u) != 0;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::FilteredRay::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.accepts(proxy);
}

// Turns a Bullet hit into the collider it belongs to, or null if the filter refuses that collider.
// This is the per-part check that the broadphase test leaves open.
Collider* PhysicsWorld::Impl::FilteredRay::accepted(const btCollisionWorld::LocalRayResult& r) const {
    auto* e = static_cast<const PhysicsEntry*>(r.m_collisionObject->getUserPointer());
    // Without shape info there is no part index, and -1 is passed to say so.
    Collider* c = e->colliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    return filter.accepts(c) ? c : nullptr;
}

// Bullet may report the normal in the object's own space. Only the basis is applied then, since a
// direction must be rotated but not translated.
btVector3 PhysicsWorld::Impl::FilteredRay::worldNormal(const btCollisionWorld::LocalRayResult& r,
                                                       bool normalInWorld) {
    return normalInWorld ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

// The fraction runs from 0 at from to 1 at to: on a ray 10 long, 0.25 gives a point a quarter of
// the way along and a distance of 2.5.
RaycastHit PhysicsWorld::Impl::makeHit(const btVector3& from, const btVector3& to, float fraction,
                                       const btVector3& normal, Collider& c, Rigidbody* body,
                                       GameObject& owner) {
    RaycastHit h;
    h.point = bt::vec(from.lerp(to, fraction));
    // Normalising a near-zero vector would divide by almost nothing, so such a normal is reported
    // as exactly zero.
    h.normal = normal.fuzzyZero() ? Vector3(0) : bt::vec(normal.normalized());
    h.distance = fraction * (to - from).length();
    h.collider = &c;
    h.rigidbody = body;
    h.gameObject = &owner;
    return h;
}

RaycastHit PhysicsWorld::Impl::makeHit(const btVector3& from, const btVector3& to, float fraction,
                                       Collider& c, const btVector3& normal) {
    return makeHit(from, to, fraction, normal, c, c.attachedRigidbody(), c.gameObject());
}

// Finds the nearest accepted hit. A null hit asks for a yes or no only, and on a miss *hit is left
// untouched.
bool PhysicsWorld::Impl::rayClosest(const btVector3& from, const btVector3& to, const Filter& f,
                                    RaycastHit* hit) {
    struct Closest : FilteredRay {
        Collider* collider = nullptr;  // a compound's part; else found from the closest object
        btVector3 normal{0, 0, 0};
        using FilteredRay::FilteredRay;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // The broadphase filter has passed a single collider's object already; only a
            // compound's part needs looking at, and the rest waits for the closest hit.
            Collider* c = nullptr;
            // (The bits are read from the proxy, which the filter has just read.)
            const int bits = r.m_collisionObject->getBroadphaseHandle()->m_collisionFilterGroup >> kCastShift;
            if (bits & PhysicsEntry::kCastAnyLayer) {
                c = accepted(r);
                // Returning the old fraction keeps the ray at its current length. If a refused
                // part lies at 0.2 and nothing else was hit yet, a wall at 0.6 can still be found.
                if (!c) return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            // Stored even when null: a nearer single collider must wipe out the compound part
            // remembered from a farther hit, or the result would name the wrong collider.
            collider = c;
            normal = worldNormal(r, normalInWorld);
            // The returned fraction shortens the ray, so Bullet can drop whatever lies beyond this
            // hit.
            return r.m_hitFraction;
        }
    } cb(f);
    world.rayTest(from, to, cb);
    // Stays null until addSingleResult accepts something, so it doubles as the hit flag.
    if (!cb.m_collisionObject) return false;
    if (!hit) return true;
    if (cb.collider) {
        *hit = makeHit(from, to, cb.m_closestHitFraction, *cb.collider, cb.normal);
    } else {
        const auto& e = *static_cast<const PhysicsEntry*>(cb.m_collisionObject->getUserPointer());
        *hit =
            makeHit(from, to, cb.m_closestHitFraction, cb.normal, *e.first, e.attachedBody(), *e.firstObject);
    }
    return true;
}

// Slides the shape from one point to the other without turning it and keeps the earliest hit that
// opposes the motion. The three output references are written only when it returns true.
bool PhysicsWorld::Impl::sweepCapsule(const btConvexShape& shape, const Vector3& from, const Vector3& to,
                                      const Filter& f, float& fraction, Vector3& normal, Vector3& point) {
    struct Closest : btCollisionWorld::ConvexResultCallback {
        const Filter& filter;
        // Not normalised, as only the sign of its dot product with the normal is used.
        btVector3 dir;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        bool hit = false;
        Closest(const Filter& fl, const btVector3& d) : filter(fl), dir(d) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
            auto* e = static_cast<const PhysicsEntry*>(r.m_hitCollisionObject->getUserPointer());
            Collider* c = e->colliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!filter.accepts(c)) return m_closestHitFraction;
            const btVector3 n =
                worldNormal ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The normal faces the moving shape, so a blocking surface gives a negative product.
            // On a floor with normal (0,1,0), moving (1,0,0) gives 0 and is ignored, while
            // (1,-1,0) gives -1 and counts. A sweep of zero length therefore hits nothing.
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

// ---------------------------------------------------------------- PhysicsWorld casts

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails as well as zero or negative input. The
    // length check also guards the division that follows.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    const Vector3 d = direction / len;
    // With the direction at unit length, this is a world distance; an infinite maxDistance becomes
    // kRayLimit, which keeps the end point finite.
    const float dist = std::min(maxDistance, kRayLimit);
    // Must come before the ray test, which reads the filter bits and poses held by Bullet.
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    return impl_->rayClosest(bt::vec(origin), bt::vec(origin + d * dist), f, hit);
}

bool PhysicsWorld::linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                            QueryTriggers triggers) {
    // The segment is used as given, without the kRayLimit cut; coinciding end points count as no
    // hit.
    if (!(glm::length(end - start) > 1e-12f)) return false;
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    return impl_->rayClosest(bt::vec(start), bt::vec(end), f, hit);
}

// Returns the accepted hits nearest first, or an empty list for a degenerate direction or a
// distance that is not positive.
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
            // The fraction is never lowered here, so objects behind a hit are still tested along
            // the full ray.
            return m_closestHitFraction;  // keep going
        }
    } cb(f);
    const btVector3 from = bt::vec(origin), to = bt::vec(origin + d * dist);
    impl_->world.rayTest(from, to, cb);
    // Bullet reports hits in no useful order. Only fractions are compared, and hits at equal
    // fractions keep the order in which they were reported.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const auto& x, const auto& y) { return std::get<0>(x) < std::get<0>(y); });
    for (const auto& [frac, c, n] : cb.hits) out.push_back(Impl::makeHit(from, to, frac, *c, n));
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    // Refuses a negative or NaN radius but lets zero through, which the minimum radius below turns
    // into a tiny sphere that acts as a point test.
    if (!(radius >= 0)) return out;
    impl_->sync(false);
    Impl::Filter f{layerMask, triggers == QueryTriggers::Collide, nullptr};
    btSphereShape sphere(std::max(radius, 1e-4f));
    // Lives on the stack and is never added to the world; contactTest checks it against the
    // world's objects for this one call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(bt::pose(center, identityRotation()));
    struct Touching : btCollisionWorld::ContactResultCallback {
        const Impl::Filter& filter;
        const btCollisionObject* probe;
        std::vector<Collider*>& out;
        Touching(const Impl::Filter& fl, const btCollisionObject* p, std::vector<Collider*>& o)
            : filter(fl), probe(p), out(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet can also report points where the shapes are close but still apart. A distance
            // of 0.01 is skipped; 0 and -0.01 count as overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe can be on either side of the pair, so the other side's wrapper and index
            // are chosen by comparing objects.
            const bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* w = probeIs0 ? w1 : w0;
            int index = probeIs0 ? i1 : i0;
            // A negative index names no part, so the wrapper's own index is tried instead.
            if (index < 0) index = w->m_index;
            auto* e = static_cast<const PhysicsEntry*>(w->getCollisionObject()->getUserPointer());
            if (!e) return 0;
            Collider* c = e->colliderAt(index);
            // The callback runs once per contact point, so one collider can turn up repeatedly;
            // the search keeps it in the list once, at its first position.
            if (filter.accepts(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return 0;
        }
    } cb(f, &probe, out);
    impl_->world.contactTest(&probe, cb);
    return out;
}

}  // namespace engine
