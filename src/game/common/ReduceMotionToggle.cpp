/*
 * Flips the stored choice and shows it. Start and Toggle both end in show, which reads the store
 * again, so no copy here can drift from it.
 */
#include "game/common/ReduceMotionToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/ReduceMotion.h"

namespace game {

void ReduceMotionToggle::Start() { show(); }

void ReduceMotionToggle::Toggle() {
    ReduceMotion::set(!ReduceMotion::enabled());
    show();
}

void ReduceMotionToggle::show() {
    const bool on = ReduceMotion::enabled();
    // Exactly one child is active at a time; an unset one is skipped.
    if (auto* g = On.get()) g->setActive(on);
    if (auto* g = Off.get()) g->setActive(!on);
}

ENGINE_REGISTER(ReduceMotionToggle, "ReduceMotionToggle") {
    t.field("On", &ReduceMotionToggle::On);
    t.field("Off", &ReduceMotionToggle::Off);
    t.op("Toggle", &ReduceMotionToggle::Toggle);
}

}  // namespace game
