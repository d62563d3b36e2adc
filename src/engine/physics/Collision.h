#pragma once
// What a behaviour is told about a solid contact: the other side, where they touch and how hard.
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vector3 point{0};
    /// Points away from the other collider, towards the receiver.
    Vector3 normal{0};
    /// Negative while the two overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// Valid during the callback only: keep handles, not these pointers.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    std::vector<ContactPoint> contacts;
    /// The other side's velocity minus the receiver's, just before they met.
    Vector3 relativeVelocity{0};
    /// Total impulse the solver applied to the receiver in the step the contact began.
    Vector3 impulse{0};
};

}  // namespace engine
