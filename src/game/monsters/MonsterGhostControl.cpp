/*
 * Decides how a ghost begins when it wakes: a fixed one starts its attack timer, a liner turns and
 * then plays its path, a circle plays its path without turning, and other motions start nothing.
 */
#include "game/monsters/MonsterGhostControl.h"

#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

MonsterControl::Motion MonsterGhostControl::motion() const { return motionOf(MoveType); }

void MonsterGhostControl::wake() {
    switch (motion()) {
        case Motion::Fixed:
            startFixedAttacks();
            break;
        case Motion::Liner:  // drifts off without "Walk"; only a rest and resume set it
            turnTo(SetVec2);
            playPath();
            break;
        case Motion::Circle:
            playPath();
            break;
        default:
            break;
    }
}

// The first attack comes after 5 s and the next ones FixedAniTime apart: at the default of 2, at
// 5, 7 and 9 s.
void MonsterGhostControl::startFixedAttacks() { invokeRepeating("FixedAni", 5, FixedAniTime); }

ENGINE_ENUM_NAMES(MonsterGhostControl::PathType, "Liner", "Circle", "Fixed", "None")

ENGINE_REGISTER(MonsterGhostControl, "MonsterGhostControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterGhostControl::MoveType);
    t.field("Visible", &MonsterGhostControl::Visible);
    t.field("FixedAniTime", &MonsterGhostControl::FixedAniTime);
    t.op("OnStepChange", &MonsterGhostControl::OnStepChange);
}

}  // namespace dragon
