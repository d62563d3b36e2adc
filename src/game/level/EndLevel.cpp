/*
 * Forwards NextLevel as a message whose receiver and handler name are both data; without a live
 * target the call does nothing.
 */
#include "game/level/EndLevel.h"

#include "engine/core/TypeRegistry.h"

namespace dragon {

void EndLevel::NextLevel() {
    if (auto* target = nextLevelTargetObject.get()) target->sendMessage(nextLevelFunctionName);
}

ENGINE_REGISTER(EndLevel, "EndLevel") {
    t.field("nextLevelTargetObject", &EndLevel::nextLevelTargetObject);
    t.field("nextLevelFunctionName", &EndLevel::nextLevelFunctionName);
    t.op("NextLevel", &EndLevel::NextLevel);
}

}  // namespace dragon
