// The static query helpers, on the running engine's physics world.
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Looked up anew on each call and not cached, so the helpers follow whichever engine is current at
// that moment.
PhysicsWorld& currentWorld() { return Engine::current().system<PhysicsWorld>(); }

}  // namespace

Vector3 Physics::gravity() { return currentWorld().gravity(); }
// The world hands the new value to each non-kinematic body that uses gravity, then wakes the
// non-kinematic ones, since Bullet skips sleepers.
void Physics::setGravity(const Vector3& g) { currentWorld().setGravity(g); }

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    return currentWorld().raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    // Null tells the world that the caller wants only the yes or no, not the hit's details.
    return currentWorld().raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    // The hits carry plain pointers, good only while their colliders live.
    return currentWorld().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggers triggers) {
    // No maxDistance here: the two ends set the reach, so (0,0,0) to (0,0,5) looks 5 units far.
    return currentWorld().linecast(start, end, &hit, layerMask, triggers);
}

bool Physics::linecast(const Vector3& start, const Vector3& end, uint32_t layerMask, QueryTriggers triggers) {
    return currentWorld().linecast(start, end, nullptr, layerMask, triggers);
}

// Unlike the casts, this defaults to Layers::kAll, not kDefaultRaycastMask.
std::vector<Collider*> Physics::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    return currentWorld().overlapSphere(center, radius, layerMask, triggers);
}

}  // namespace engine
