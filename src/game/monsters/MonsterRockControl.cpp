#include "game/monsters/MonsterRockControl.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

MonsterControl::Motion MonsterRockControl::motion() const { return motionOf(MoveType); }

void MonsterRockControl::wake() {
    switch (motion()) {
        case Motion::Fixed:
            startFixedAttacks();
            break;
        case Motion::Liner:  // rolls its path without the walk animation
            turnTo(SetVec2);
            playPath();
            break;
        case Motion::Circle:  // rolls its loop without turning
            playPath();
            break;
        default:
            break;
    }
}

void MonsterRockControl::startFixedAttacks() { invokeRepeating("FixedAni", 5, FixedAniTime); }

void MonsterRockControl::FixedAni() {
    // Off screen its animator is off, and so are its attacks.
    if (animatorEnabled()) MonsterControl::FixedAni();
}

void MonsterRockControl::MoveEnd() { toggleFacing(); }

// No step handler of its own: its template wires the path's point events to MoveEnd, so a golem
// turns at each end of its walk, also on a patrol that loops for ever and so never completes.
ENGINE_ENUM_NAMES(MonsterRockControl::PathType, "Liner", "Circle", "Fixed", "None")

ENGINE_REGISTER(MonsterRockControl, "MonsterRockControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterRockControl::MoveType);
    t.field("Visible", &MonsterRockControl::Visible);
    t.field("FixedAniTime", &MonsterRockControl::FixedAniTime);
}

}  // namespace dragon
