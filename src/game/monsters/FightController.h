#pragma once
// Makes a monster lunge sideways every 4 s (to local x -1.3). Nothing brings it back unless the
// scene or an animation calls MonsterAttackEnd, so later lunges leave it where the first one did.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class FightController : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> Player;  // carried for the designer
    engine::Handle<engine::Transform> Monster;

    void Start() override;
    void MonsterAttack();
    void MonsterAttackStart() {}
    void MonsterAttackEnd();
};

}  // namespace dragon
