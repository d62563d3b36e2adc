#pragma once
// Scene queries and world settings of the running engine's physics world.
#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/MathUtil.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

/// Whether casts and overlaps report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
    GameObject* gameObject = nullptr;  // the collider's own object
};

class Physics {
public:
    static constexpr float kMaxDistance = math::kMaxFloat;

    static Vector3 gravity();
    /// Wakes every body so that a sleeping one feels the change.
    static void setGravity(const Vector3& g);

    /// Nearest hit along the ray within maxDistance.
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance, uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kMaxDistance,
                        uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggers triggers = QueryTriggers::Collide);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kMaxDistance,
                                              uint32_t layerMask = Layers::kDefaultRaycastMask,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    /// Nearest hit on the segment from start to end.
    static bool linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = Layers::kDefaultRaycastMask,
                         QueryTriggers triggers = QueryTriggers::Collide);
    static bool linecast(const Vector3& start, const Vector3& end,
                         uint32_t layerMask = Layers::kDefaultRaycastMask,
                         QueryTriggers triggers = QueryTriggers::Collide);
    /// Colliders touching or inside the sphere, each once.
    static std::vector<Collider*> overlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = Layers::kAll,
                                                QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace engine
