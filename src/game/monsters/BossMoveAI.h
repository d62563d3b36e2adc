#pragma once
// Drives a boss in its arena. The component sits on the arena, whose trigger volume notices the
// player; the boss model (`P_Cat`) is a separate object it moves. While the player is inside, the
// boss waits about two seconds, runs at where the player stood, and attacks on arrival; while a
// run is not locked on its aim it may re-aim at random. Health and death are not its business:
// the boss model carries a monster control for those.
//
// Unlike a naive chase, a zero look direction leaves the facing as it was, the fall speed is
// cleared while the boss stands on ground (so a step off an edge starts a fresh fall), and a
// missing target, model, controller or animator makes the step do nothing. A dying boss stops.
//
// With `AttackReach` set the attack is more than a show: it hurts a player within that reach of
// the boss (by the boss's own `Damage`), and a player already within reach when the wait ends is
// attacked where it stands, so a dragon cannot stand beside the boss unharmed.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Animator;
class CharacterController;
}  // namespace engine

namespace dragon {

class BossMoveAI : public engine::Behaviour {
public:
    enum class MonsterType { Boar = 0, Rock = 1, Keeper = 2, Bat = 3, Ghost = 4, Dragon = 5 };

    MonsterType typeMonster = MonsterType::Boar;
    float MoveSpeed = 1;
    engine::Handle<engine::GameObject> P_Cat;
    engine::Handle<engine::GameObject> MoveTarget;
    engine::Handle<engine::GameObject> MoveArea;
    float Vitality = 50;
    /// How far an attack reaches (0: attacks are animations only).
    float AttackReach = 0;
    engine::Vector3 Move_Pos{0};
    engine::Vector3 endPosition{0};
    engine::Handle<engine::CharacterController> controller;
    engine::Handle<engine::Animator> animator;
    engine::Vector3 CatPos{0};
    bool OnMove_Flag = false;
    bool MoveTarget_MoveFlag = false;
    float gravity = 20;
    engine::Vector3 moveDirection{0};
    float speed = 0;
    float UpdateSpeed = 0;
    bool IsPlayerEnter = false;
    std::string anistr;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void RandPosition();
    void SpeedPattern();
    void RandomAni();

    /// The run animation's bool for a kind of model ("" for a value outside the enumeration).
    static std::string runParameter(MonsterType type);

private:
    void setRun(bool on);
    /// Back to idle: no run, no locked aim.
    void stopRun();
    /// The attack animation, and the blow when the player is within reach.
    void attack();
    bool targetInReach() const;
};

}  // namespace dragon
