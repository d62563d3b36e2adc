#pragma once
// Makes a monster lunge sideways every 4 s (to local x -1.3) and, after holding there for
// `HoldSeconds`, go back to local x 4 (MonsterAttackEnd), so it leaves the lane between lunges.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class FightController : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> Player;  // carried for the designer
    engine::Handle<engine::Transform> Monster;
    /// Seconds the monster stays lunged out before it goes back.
    float HoldSeconds = 1;

    void Start() override;
    void MonsterAttack();
    /// The lunge has landed: the way back follows after HoldSeconds.
    void MonsterAttackStart();
    void MonsterAttackEnd();
};

}  // namespace dragon
