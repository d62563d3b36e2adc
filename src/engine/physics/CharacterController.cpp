/*
 * Moves an upright capsule through the physics world by sweeping it, not by simulating it. move()
 * syncs the world, pushes the capsule out of overlaps, then lets attempt() sweep up, sideways and
 * down; a step climb that ends badly is run again without the step. The result goes to the
 * transform and the Bullet object together, and the collision flags stay in flags_, where the next
 * move reads whether it started on ground. simpleMove() adds gravity on top through fallSpeed_,
 * which lasts from call to call.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/WorldImpl.h"

namespace engine {

ENGINE_REGISTER(CharacterController, "CharacterController") {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const CharacterController& c) { return c.radius(); },
        [](CharacterController& c, float v) { c.setRadius(v); });
    t.property<float>(
        "height", [](const CharacterController& c) { return c.height(); },
        [](CharacterController& c, float v) { c.setHeight(v); });
    t.property<float>(
        "stepOffset", [](const CharacterController& c) { return c.stepOffset(); },
        [](CharacterController& c, float v) { c.setStepOffset(v); });
    t.property<float>(
        "slopeLimit", [](const CharacterController& c) { return c.slopeLimit(); },
        [](CharacterController& c, float v) { c.setSlopeLimit(v); });
    t.property<float>(
        "skinWidth", [](const CharacterController& c) { return c.skinWidth(); },
        [](CharacterController& c, float v) { c.setSkinWidth(v); });
}

CharacterController::CharacterController() = default;

void CharacterController::setRadius(float r) {
    // Never zero, so the capsule keeps some thickness whatever is passed in.
    r = std::max(std::abs(r), 1e-3f);
    if (r == radius_) return;
    radius_ = r;
    geometryChanged();
}

void CharacterController::setHeight(float h) {
    h = std::abs(h);
    if (h == height_) return;
    height_ = h;
    geometryChanged();
}

void CharacterController::setSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f); }

ColliderShape CharacterController::shape(const Vector3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = 1;
    // The object's rotation never tilts the capsule; only its scale and position count.
    s.upright = true;
    const Vector3 a = glm::abs(lossyScale);
    s.radius = radius_ * std::max(a.x, a.z);
    s.height = std::max(height_ * a.y, 2 * s.radius);
    return s;
}

namespace {

// The state one move() shares between its sweeps. It holds references to the world and the entry,
// so it must not outlive the call.
struct Mover {
    PhysicsWorld::Impl& impl;
    PhysicsEntry& self;
    btCapsuleShape capsule;
    PhysicsWorld::Impl::Filter filter;
    float skin;

    struct Hit {
        bool hit = false;
        Vector3 normal{0};
        Vector3 point{0};
    };

    // Moves p up to `dist` along `dir`, stopping `skin` short of the first solid thing in the way.
    float sweep(Vector3& p, const Vector3& dir, float dist, Hit& hit) {
        // Callers reuse one Hit for several sweeps, so an old result must be cleared first.
        hit = {};
        float fraction = 1;
        // Looks ahead by the skin as well, so that a surface just beyond the end of the motion
        // still keeps its gap.
        if (!impl.sweepCapsule(capsule, p, p + dir * (dist + skin), filter, fraction, hit.normal,
                               hit.point)) {
            p += dir * dist;
            return dist;
        }
        // With dist 1, skin 0.02 and a hit at fraction 0.5, the capsule moves 0.51 - 0.02 = 0.49.
        // When it already stands closer than the skin the result would be negative; the clamp
        // makes it 0 rather than a step backwards.
        const float moved = std::clamp(fraction * (dist + skin) - skin, 0.0f, dist);
        p += dir * moved;
        hit.hit = true;
        return moved;
    }

    // The rounded bottom meets the edge of a step with a steep normal; the surface under that
    // edge tells whether it is ground to stand on.
    bool walkableUnder(const Hit& hit, float cosSlope) {
        if (hit.normal.y >= cosSlope) return true;
        // A vertical or overhanging face can't be stood on, so no ray is needed.
        if (hit.normal.y <= 0) return false;
        Vector3 inward(-hit.normal.x, 0, -hit.normal.z);
        // Goes 0.01 past the edge, against the horizontal part of the normal, so the ray lands on
        // the step's top and not on its corner. It runs from 0.05 above the contact to 0.05 below.
        inward = glm::length(inward) > 1e-6f ? glm::normalize(inward) * 0.01f : Vector3(0);
        const Vector3 from = hit.point + inward + Vector3(0, 0.05f, 0);
        RaycastHit under;
        return impl.rayClosest(bt::vec(from), bt::vec(from - Vector3(0, 0.1f, 0)), filter, &under) &&
               under.normal.y >= cosSlope;
    }

    // Pushes the capsule out of anything it was placed or pushed into, deepest contact first.
    void recover(Vector3& p) {
        // Keeps the deepest overlap of one contact test, with the push that undoes it.
        struct Deepest : btCollisionWorld::ContactResultCallback {
            const PhysicsWorld::Impl::Filter& filter;
            const btCollisionObject* me;
            float depth = 0;
            btVector3 push{0, 0, 0};
            Deepest(const PhysicsWorld::Impl::Filter& f, const btCollisionObject* m) : filter(f), me(m) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                     const btCollisionObjectWrapper* w1, int, int i1) override {
                const bool meIs0 = w0->getCollisionObject() == me;
                const btCollisionObjectWrapper* w = meIs0 ? w1 : w0;
                int index = meIs0 ? i1 : i0;
                // Without a child index from the callback, the wrapper's own index names the
                // collider.
                if (index < 0) index = w->m_index;
                auto* e = static_cast<const PhysicsEntry*>(w->getCollisionObject()->getUserPointer());
                if (!e || !filter.accepts(e->colliderAt(index))) return 0;
                const float d = cp.getDistance();
                // Distances are negative in overlap. As depth starts at 0, contacts that merely
                // touch or are apart are dropped here.
                if (-d <= depth) return 0;
                depth = -d;
                // Bullet's normal points from B towards A, so it is flipped when the capsule is B;
                // the push then leads out of the other object.
                push = (meIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
                return 0;
            }
        };
        // One push may drive the capsule into something else, so the test is repeated from the new
        // place, at most four times. The object's transform must be set first because contactTest
        // reads it.
        for (int i = 0; i < 4; ++i) {
            self.object->setWorldTransform(bt::pose(p, identityRotation()));
            Deepest cb(filter, self.object.get());
            impl.world.contactTest(self.object.get(), cb);
            if (cb.depth < 1e-4f) break;
            p += bt::vec(cb.push);
        }
    }
};

// Where an attempt ended and what it touched; valid turns false only when a step climb must be
// discarded.
struct Outcome {
    Vector3 p{0};
    uint32_t flags = kCollidedNone;
    bool valid = true;
};

// Up (rise and step lift), sideways with sliding, then down (fall and step settle).
Outcome attempt(Mover& m, Vector3 p, const Vector3& motion, float step, float bottom, float cosSlope) {
    const Vector3 up(0, 1, 0);
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    Outcome o;
    Mover::Hit hit;

    float lifted = 0;
    if (rise + step > 0) {
        lifted = m.sweep(p, up, rise + step, hit);
        // Only a rise cut short counts as hitting something above; a ceiling that merely limits
        // the step lift is not reported.
        if (hit.hit && rise > 0 && lifted < rise) o.flags |= kCollidedAbove;
    }
    // The part of the lift owed to the step, to be taken back below. With no rise and a ceiling
    // 0.2 up, a step of 0.3 yields 0.2.
    const float stepped = std::clamp(lifted - rise, 0.0f, step);

    Vector3 rest(motion.x, 0, motion.z);
    // Each pass spends what the last one left, bent along the surface it met; four passes bound
    // the work in a corner. The length check also prevents a division by zero.
    for (int i = 0; i < 4; ++i) {
        const float len = glm::length(rest);
        if (len < 1e-6f) break;
        const Vector3 dir = rest / len;
        const float moved = m.sweep(p, dir, len, hit);
        if (!hit.hit) break;
        rest = dir * (len - moved);
        const Vector3 n = hit.normal;
        if (n.y >= cosSlope) {
            o.flags |= kCollidedBelow;  // walkable slope ahead: go up along it
            rest = math::projectOnPlane(rest, n);
        } else {
            o.flags |= kCollidedSides;  // a wall: slide along it, never up it
            Vector3 across(n.x, 0, n.z);
            // Only the horizontal part of the normal counts, so a steep face can't turn sideways
            // motion into a climb. A normal with no such part is used as it is.
            across = glm::length(across) > 1e-6f ? glm::normalize(across) : n;
            rest = math::projectOnPlane(rest, across);
            rest.y = 0;
        }
    }

    if (stepped + fall > 0) {
        // Undoes the step lift and applies the fall in one sweep.
        m.sweep(p, -up, stepped + fall, hit);
        if (hit.hit) {
            const bool ground = m.walkableUnder(hit, cosSlope);
            o.flags |= ground ? kCollidedBelow : kCollidedSides;
            // Measured from the capsule's bottom before the move: with a step of 0.3, ground 0.25
            // higher is accepted and ground 0.4 higher is refused.
            if (step > 0) o.valid = ground && hit.point.y - bottom <= step + 1e-3f;
        }
    }
    o.p = p;
    return o;
}

}  // namespace

uint32_t CharacterController::move(const Vector3& motion) {
    // Must be read before flags_ is cleared, since isGrounded() looks there.
    const bool wasGrounded = isGrounded();
    flags_ = kCollidedNone;
    if (!world_ || !inWorld()) return flags_;
    PhysicsWorld::Impl& impl = world_->impl();
    impl.sync(false);
    if (!entry_) return flags_;

    Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const ColliderShape s = shape(scale);
    const Vector3 offset = t.rotation() * (center() * scale);
    const Vector3 start = t.position() + offset;
    // Bullet's capsule height runs between the cap centres, so the diameter comes off: height 2
    // and radius 0.5 give 1.
    Mover m{impl, *entry_, btCapsuleShape(s.radius, std::max(0.0f, s.height - 2 * s.radius)),
            PhysicsWorld::Impl::Filter{Layers::collisionMask(gameObject().layer()), false, entry_},
            skinWidth_};
    // Compared with a normal's y, which is the cosine of the slope: 45 degrees gives about 0.707.
    // The small margin lets ground exactly at the limit pass.
    const float cosSlope = std::cos(slopeLimit_ * math::kDeg2Rad) - 1e-4f;

    Vector3 p = start;
    m.recover(p);
    // Taken after recover(), so being pushed out of the floor doesn't count towards the step
    // height.
    const float bottom = p.y - s.height * 0.5f;
    // Steps are climbed by lifting first and settling back after the sideways part; a lift that
    // lands on nothing walkable, or higher than a step, is taken back and the move made flat.
    const float step = wasGrounded && glm::length(Vector3(motion.x, 0, motion.z)) > 1e-6f && motion.y <= 0
                           ? stepOffset_
                           : 0.0f;
    Outcome o = attempt(m, p, motion, step, bottom, cosSlope);
    // attempt() works on its own copy of p, so the second try starts from the same place.
    if (step > 0 && !o.valid) o = attempt(m, p, motion, 0, bottom, cosSlope);
    p = o.p;
    const uint32_t flags = o.flags;

    t.setPosition(p - offset);
    entry_->object->setWorldTransform(bt::pose(p, identityRotation()));
    impl.world.updateSingleAabb(entry_->object.get());
    // Read after setPosition(), so the entry records the version of the pose just written.
    entry_->syncedVersion = t.version();

    const float dt = Time::deltaTime();
    // Measured from before recover(), so a push out of an overlap shows up in the velocity too.
    velocity_ = dt > 0 ? (p - start) / dt : Vector3(0);
    flags_ = flags;
    return flags;
}

bool CharacterController::simpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    const float g = world_ ? world_->gravity().y : -9.81f;
    // A direct move() may have landed since the last call.
    if (isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    // Gravity is added even on ground: at -9.81 and a frame of 0.02 s the speed becomes about
    // -0.196, and that small fall makes the downward sweep find the ground again.
    fallSpeed_ += g * dt;
    move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    // Landing ends a fall and a ceiling ends a rise, so neither speed carries over.
    if ((isGrounded() && fallSpeed_ < 0) || ((flags_ & kCollidedAbove) && fallSpeed_ > 0)) fallSpeed_ = 0;
    return isGrounded();
}

}  // namespace engine
