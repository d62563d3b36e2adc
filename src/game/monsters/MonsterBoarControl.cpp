/*
 * Adds the boar's standing trot and its own rest time, and hands path walking to the shared
 * wake-up.
 */
#include "game/monsters/MonsterBoarControl.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

MonsterControl::Motion MonsterBoarControl::motion() const { return motionOf(MoveType); }

// Runs again at each sight, so every step reached from here is repeated when the boar comes back
// into view.
void MonsterBoarControl::wake() {
    switch (motion()) {
        case Motion::Still:
            setWalk(true);
            break;  // trots on the spot
        case Motion::Fixed:
            break;  // a boar has no attacks
        default:
            MonsterControl::wake();
            break;
    }
}

// A dying boar must not schedule a new DelayStart, since die has already cancelled the pending
// calls.
void MonsterBoarControl::MoveEnd() {
    if (!isDying()) pauseWalk(DelayStartTime);
}

ENGINE_ENUM_NAMES(MonsterBoarControl::PathType, "Liner", "Circle", "Fixed", "None")

ENGINE_REGISTER(MonsterBoarControl, "MonsterBoarControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterBoarControl::MoveType);
    t.field("DelayStartTime", &MonsterBoarControl::DelayStartTime);
    t.op("OnStepChange", &MonsterBoarControl::OnStepChange);
}

}  // namespace dragon
