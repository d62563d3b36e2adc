// Contact pairs after a step: which began and ended, and their delivery to behaviours.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/WorldImpl.h"

namespace engine {
namespace {

// How deep a collider must reach into a trigger to be inside it, so that a character standing on
// the cell next to a trap (boxes exactly touching) is not taken for one inside it.
constexpr float kTriggerDepth = 1e-3f;

uint64_t pairKey(uint32_t ida, uint32_t idb) {
    const uint32_t lo = std::min(ida, idb), hi = std::max(ida, idb);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

Vector3 velocityOf(const Collider& c) {
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc->velocity();
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vector3(0);
}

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

}  // namespace engine
