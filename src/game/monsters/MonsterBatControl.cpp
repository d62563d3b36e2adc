/*
 * Replaces the shared wake-up, attack timing and path-end step with the bat's own; contact, health
 * and death stay with MonsterControl.
 */
#include "game/monsters/MonsterBatControl.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

MonsterControl::Motion MonsterBatControl::motion() const { return motionOf(MoveType); }

void MonsterBatControl::wake() {
    switch (motion()) {
        case Motion::Fixed:
            startFixedAttacks();
            break;
        case Motion::Liner:  // flies its path without the walk animation
            turnTo(SetVec2);
            playPath();
            break;
        case Motion::Circle:  // flies its loop without turning
            playPath();
            break;
        default:
            break;
    }
}

// Attacks fall 5, 7, 9 s after waking, and so on.
void MonsterBatControl::startFixedAttacks() { invokeRepeating("FixedAni", 5, 2); }

// Turns only a Liner bat; toggleFacing ignores the other motions.
void MonsterBatControl::MoveEnd() { toggleFacing(); }

ENGINE_ENUM_NAMES(MonsterBatControl::PathType, "Liner", "Circle", "Fixed", "None")

ENGINE_REGISTER(MonsterBatControl, "MonsterBatControl") {
    // Brings in the base's entries, among them FixedAni, which startFixedAttacks calls by name.
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterBatControl::MoveType);
    t.field("Visible", &MonsterBatControl::Visible);
    t.op("OnStepChange", &MonsterBatControl::OnStepChange);
}

}  // namespace dragon
