#include "game/common/ReduceMotionToggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/common/ReduceMotion.h"

namespace game {

void ReduceMotionToggle::Start() {
    if (auto* toggle = getComponent<engine::Toggle>()) toggle->setIsOnWithoutNotify(ReduceMotion::enabled());
}

void ReduceMotionToggle::SetReduceMotion(bool on) { ReduceMotion::set(on); }

ENGINE_REGISTER(ReduceMotionToggle, "ReduceMotionToggle") {
    t.op("SetReduceMotion", &ReduceMotionToggle::SetReduceMotion);
}

}  // namespace game
