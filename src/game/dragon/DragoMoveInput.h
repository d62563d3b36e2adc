#pragma once
// The player dragon's stick-and-buttons movement in the levels: drive force and spin on the body,
// jump and double jump, gliding under lowered world gravity and the timed fire breath. It writes
// the control fields of the dragon's DragonController and offers the hooks the player's contact
// rules call when the dragon dies, wins, is revived or bounces off a monster.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace dragon {

class DragonController;

class DragoMoveInput : public engine::Behaviour {
public:
    /// World gravity while gliding, and the normal one every way out of a glide restores.
    static constexpr float kGlideGravity = -5.0f;
    static constexpr float kNormalGravity = -9.8f;
    /// Seconds one fire breath lasts.
    static constexpr float kBreathSeconds = 1.5f;
    /// The push off a monster that hurt it: speed away and up, and the seconds the stick's
    /// drive is held off so that it does not brake the push at once.
    static constexpr float kKnockBackSpeed = 5.0f;
    static constexpr float kKnockBackRise = 3.5f;
    static constexpr float kKnockBackSeconds = 0.25f;

    engine::Handle<DragonController> mydrago;
    engine::Handle<engine::Animator> PlayerAni;
    engine::Handle<engine::Rigidbody> playerRigidbody;
    engine::Handle<engine::Transform> mainCameraTransform;
    engine::Quaternion screenMovementSpace{1, 0, 0, 0};
    engine::Vector3 screenMovementForward{0, 0, 1};
    engine::Vector3 screenMovementRight{1, 0, 0};
    engine::Vector3 movementDirection{0};
    float walkingSpeed = 2;
    float walkingSnappyness = 20;
    float turningSmoothing = 0.3f;
    float jumpSpeed = 10;
    bool Jump = false;
    bool twiceJump = false;
    float fireTime = 0;

    /// Signed angle in degrees from dirA to dirB about axis, both reduced to the plane of axis.
    static float AngleAroundAxis(engine::Vector3 dirA, engine::Vector3 dirB, engine::Vector3 axis);

    bool IsGround() const;
    /// An upward bounce (off a monster).
    void Rebound();
    /// Thrown up and back, away from `from` along the ground (a monster it touched).
    void KnockBack(const engine::Vector3& from);
    /// The dragon dies and stops.
    void PlayerDead();
    /// The dragon stops at the goal.
    void PlayerWin();
    /// The dragon gets up out of its death animation.
    void PlayerRevival();

    /// Fire charges left in the running level (0 without one).
    static int AttackNumber();
    /// Spends or adds fire charges of the running level.
    static void SetAttackNumber(int number);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void stopBody();
    /// Leaves the glide: control fields back and the world gravity back to normal.
    void endGlide();
    /// Ends a running breath at once: the control fields and the breath's emission.
    void endBreath();
    void setGravity(float y);
    /// The drive's change of velocity without its push into any wall the body touches.
    engine::Vector3 withoutPushIntoWalls(engine::Vector3 delta) const;
    engine::Handle<engine::Collider> collider_;
    bool gliding_ = false;  // this dragon lowered the world gravity and has not restored it
    float knockBack_ = 0;   // seconds of a knock-back left, the drive held off
};

}  // namespace dragon
