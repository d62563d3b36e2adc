#pragma once
// The player dragon's contact rules: checkpoints, dungeon weapons, the goal flag, fire pickups and
// deadly ground become calls on the level controller and on the dragon's movement input. It is
// also the door through which monsters and breath hurt, bounce, kill or stop the dragon.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/level/GameController.h"

namespace engine {
class MeshRenderer;
}

namespace dragon {

class DragoMoveInput;

class PlayerController : public engine::Behaviour {
public:
    engine::Handle<DragoMoveInput> MoveInput;
    engine::Vector3 PlayerResetPos{0};
    /// The dragon's visible parts, flickered by the level controller.
    std::vector<engine::Handle<engine::MeshRenderer>> renderers;

    bool IsGround() const;
    void ReboundUp();
    void PalyerDead();
    void PlayerWin();
    void TakeDamege(int Damage);
    void ResetPostion();
    /// A short push up and away from `from` (a monster it touched), so it can get out.
    void KnockBack(const engine::Vector3& from);
    /// After a paid revival: the dragon gets up, back at the checkpoint if it lay on deadly ground.
    void Revived();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    /// Any hit in a quick scene ends it at once.
    void loseQuickScene();
    void harmedBy(GameController::Harm harm);

    bool putBackPending_ = false;  // lying on deadly ground, ResetPostion on its way
};

}  // namespace dragon
