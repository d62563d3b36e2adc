#pragma once
// The dragon's control state and its link to the animator. Input components write the control
// fields; this class probes ground, slopes and water with downward rays, derives gait, turn,
// standing and gliding values, and writes all of it to the animator's parameters every frame. It
// never moves the body itself.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/common/Pivots.h"

namespace engine {
class Rigidbody;
class CapsuleCollider;
}  // namespace engine

namespace dragon {

class DragonController : public engine::Behaviour {
public:
    enum class DragoType { Tiger = 0, Mouse = 1, Sea = 2, Coming_Soon = 3 };
    enum class Ground { walk = 1, trot = 2, run = 3 };
    enum class ActionsEmotions {
        None = -1,
        Dig = 1,
        Eat = 2,
        Pet = 3,
        LevelUp = 4,
        Talk = 5,
        Sleep = 6,
        Happy = 101,
        Sad = 102,
        Angry = 103,
        Scared = 104,
        Sneeze = 105,
        Confuse = 106,
    };
    /// Ground whose normal has a smaller y than this is too steep to stand on: the fall probe
    /// reports falling on it, and the movement input treats it as a wall.
    static constexpr float kWalkableNormalY = 0.707f;

    // Parts of the dragon, taken at start.
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Transform> DragoTransform;
    engine::Handle<engine::Rigidbody> dragoRigidBody;
    engine::Handle<engine::CapsuleCollider> dragoCollider;
    engine::Handle<engine::Transform> Cam;

    // Control and state.
    bool speed1 = false, speed2 = false, speed3 = false;
    bool jump = false;
    bool shift = false;
    bool down = false;
    bool damage = false;
    bool fly = false;
    bool dodge = false;
    bool fall = false;
    bool death = false;
    bool swim = false;
    bool isInWater = false;
    bool underWater = false;
    bool grounded = false;
    bool attack1 = false, attack2 = false;
    bool stun = false;
    bool action = false;
    bool stand = true;
    float horizontal = 0;
    float vertical = 0;
    float upDown = 0;
    float jumpPoint = 0;
    float dragoFloat = 0;
    float speed = 0;
    float direction = 0;
    float groundSpeed = 1;
    float flyspeedanimator = 0;
    float waterlevel = 0;
    float dragoHeight = 0;
    int dragoInt = 1;
    int actionID = -1;
    int tired = 0;

    // Configuration.
    DragoType DragonType = DragoType::Tiger;
    bool cameraMove = false;
    bool UpDownAxis = false;
    engine::LayerMask GroundLayer{1u << 0};
    engine::LayerMask GroundLayer2{0};
    Ground StartSpeed = Ground::walk;
    float WalkSpeed = 1, TrotSpeed = 1, RunSpeed = 1;
    float TurnSpeed = 0;
    int GotoSleep = 0;
    float flySpeed = 1;
    float flyTurn = 0;
    float flyAnimationSpeed = 1;
    float waterLine = 0;
    float swimSpeed = 1;
    float swimTurn = 0;
    float UnderSpeed = 1;
    float UnderTurn = 0;

    // Probe results.
    engine::RaycastHit hit_Hip, hit_Chest;
    engine::Vector3 Drago_Hip{0}, Drago_Chest{0};
    float turnAmount = 0, forwardAmount = 0;
    float scaleFactor = 1;
    float maxHeight = 0;
    std::vector<engine::Handle<game::Pivots>> pivots;

    // Plain properties.
    float JumpPoint() const { return jumpPoint; }
    void JumpPoint(float v) { jumpPoint = v; }
    float GroundSpeed() const { return groundSpeed; }
    void GroundSpeed(float v) { groundSpeed = v; }
    float MaxHeight() const { return maxHeight; }
    void MaxHeight(float v) { maxHeight = v; }
    int DragoInt() const { return dragoInt; }
    void DragoInt(int v) { dragoInt = v; }
    int Tired() const { return tired; }
    void Tired(int v) { tired = v; }
    float DragoFloat() const { return dragoFloat; }
    void DragoFloat(float v) { dragoFloat = v; }
    bool IsInWater() const { return isInWater; }
    void IsInWater(bool v) { isInWater = v; }
    bool UnderWater() const { return underWater; }
    void UnderWater(bool v) { underWater = v; }
    float Horizontal() const { return horizontal; }
    void Horizontal(float v) { horizontal = v; }
    float Vertical() const { return vertical; }
    void Vertical(float v) { vertical = v; }
    float UpDown() const { return upDown; }
    void UpDown(float v) { upDown = v; }
    bool Speed1() const { return speed1; }
    void Speed1(bool v) { speed1 = v; }
    bool Speed2() const { return speed2; }
    void Speed2(bool v) { speed2 = v; }
    bool Speed3() const { return speed3; }
    void Speed3(bool v) { speed3 = v; }
    bool Jump() const { return jump; }
    void Jump(bool v) { jump = v; }
    bool Shift() const { return shift; }
    void Shift(bool v) { shift = v; }
    bool Down() const { return down; }
    void Down(bool v) { down = v; }
    bool Damage() const { return damage; }
    void Damage(bool v) { damage = v; }
    bool Fly() const { return fly; }
    void Fly(bool v) { fly = v; }
    bool Dodge() const { return dodge; }
    void Dodge(bool v) { dodge = v; }
    bool Death() const { return death; }
    void Death(bool v) { death = v; }
    bool Attack1() const { return attack1; }
    void Attack1(bool v) { attack1 = v; }
    bool Attack2() const { return attack2; }
    void Attack2(bool v) { attack2 = v; }
    bool Stun() const { return stun; }
    void Stun(bool v) { stun = v; }
    bool Action() const { return action; }
    void Action(bool v) { action = v; }
    int ActionID() const { return actionID; }
    void ActionID(int v) { actionID = v; }

    /// Ground under the chest now (airborne during the first half of a jump animation).
    bool IsGrounded() const;
    /// A world-space move vector turned into turn and forward amounts (camera-relative steering).
    void CameraMove(engine::Vector3 move);
    bool IsJumpState() const;
    bool IsJumpTwiceState() const;
    /// The current state, or the one being blended into, is tagged "Jump".
    bool isJumping() const;
    /// With `half`: in a "Jump" state whose normalised time is still below `normalizedtime`.
    bool isJumping(float normalizedtime, bool half) const;
    /// Eases `upDown` toward 1 (jump), -1 (down) or 0 at `v` per second.
    void YAxisMovement(float v);
    /// Writes every control and state value to the animator's parameters.
    void LinkingAnimator(engine::Animator& animator);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    /// What the swim step just decided, for a variant that moves the body itself.
    enum class SwimEvent { Started, GroundUnderChest, DiveStarted, LeftWaterInJump };
    // Points where a self-moving variant adds its own steps; empty here.
    virtual void afterGroundProbe() {}
    virtual void afterHipAndChestProbes() {}
    virtual void onSwimEvent(SwimEvent) {}
    /// Here a death request fires "Death" once and is cleared.
    virtual bool deathIsOneShot() const { return true; }

    engine::Transform* pivot(size_t i) const;

private:
    bool chestProbe() const;
    void hipAndChestProbes();
    void fallProbe();
    void swimStep();
    void underWaterStep();
    uint32_t groundMask() const { return GroundLayer.value | GroundLayer2.value; }
};

// Names of the designer-set values, so scene data may write them by name.
ENGINE_ENUM_NAMES(DragonController::DragoType, "Tiger", "Mouse", "Sea", "Coming_Soon")
ENGINE_ENUM_VALUES(DragonController::Ground, {"walk", 1}, {"trot", 2}, {"run", 3})
ENGINE_ENUM_VALUES(DragonController::ActionsEmotions, {"None", -1}, {"Dig", 1}, {"Eat", 2}, {"Pet", 3},
                   {"LevelUp", 4}, {"Talk", 5}, {"Sleep", 6}, {"Happy", 101}, {"Sad", 102}, {"Angry", 103},
                   {"Scared", 104}, {"Sneeze", 105}, {"Confuse", 106})

}  // namespace dragon
