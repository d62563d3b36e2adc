/*
 * Supplies only the keeper's movement type and attack triggers; MonsterControl does the waking,
 * resting, attacking and dying.
 */
#include "game/monsters/MonsterKeeperControl.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

MonsterControl::Motion MonsterKeeperControl::motion() const { return motionOf(MoveType); }

ENGINE_ENUM_NAMES(MonsterKeeperControl::PathType, "Liner", "Circle", "Fixed", "None")

ENGINE_REGISTER(MonsterKeeperControl, "MonsterKeeperControl") {
    t.base<MonsterControl>();
    t.field("MoveType", &MonsterKeeperControl::MoveType);
    // Set to true in the scene, this keeps the first sight from waking the keeper.
    t.field("Visible", &MonsterKeeperControl::Visible);
    t.op("OnStepChange", &MonsterKeeperControl::OnStepChange);
}

}  // namespace dragon
