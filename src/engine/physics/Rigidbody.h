#pragma once
// A simulated body. Dynamic bodies move under forces and write their pose back to the transform
// after every step; kinematic ones follow their transform (or movePosition) and push dynamic ones.
// Moving the transform of any body teleports it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;

enum class ForceMode {
    Force,           // mass-scaled, over the step
    Acceleration,    // over the step, mass ignored
    Impulse,         // mass-scaled, at once
    VelocityChange,  // at once, mass ignored
};

/// Axes a body may not move along or turn about (world axes), as flags.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    /// Linear damping: the velocity loses drag × dt of itself per step.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t flags);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool on);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    /// Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// A push away from `centre`, fading to nothing at `radius` (0: no fade, any distance). An
    /// upwards modifier lowers the centre for the direction, which lifts the body.
    void addExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Moves the body in the next step; a kinematic one sweeps there, pushing what it meets.
    void movePosition(const Vector3& p);
    Vector3 position() const;
    Quaternion rotation() const;

    bool isSleeping() const;
    void wakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void configChanged();
    /// The Bullet body, built now if this one was enabled since the world last looked.
    PhysicsEntry* ensureEntry();

    PhysicsWorld* world_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
    bool live_ = false;
    bool dirty_ = false;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = kFreezeNone;
    Vector3 velocity_{0};  // kept while the body is out of the world
    Vector3 angularVelocity_{0};
    bool hasMovePosition_ = false;
    Vector3 movePosition_{0};
};

}  // namespace engine
