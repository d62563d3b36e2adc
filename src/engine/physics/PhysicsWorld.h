#pragma once
// The engine's Bullet world. Components register here; every fixed step it follows moved
// transforms, steps the simulation, writes dynamic bodies back and then tells behaviours about
// contacts that began or ended (never from inside Bullet).
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/Physics.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class CharacterController;

class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    int order() const override { return -100; }
    void fixedStep(float dt) override;

    Vector3 gravity() const;
    void setGravity(const Vector3& g);

    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggers triggers);
    bool linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                  QueryTriggers triggers);
    std::vector<Collider*> overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         QueryTriggers triggers);
    /// Brings Bullet up to date with added, removed and moved components.
    void syncTransforms();

    /// The Bullet world itself, for tools and benchmarks.
    btDiscreteDynamicsWorld& bulletWorld();

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    Impl& impl() { return *impl_; }
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
