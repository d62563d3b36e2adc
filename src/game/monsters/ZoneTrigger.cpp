/*
 * Turns contacts with colliders tagged Player into the two wired events, with `entered_`
 * remembering the first entry.
 */
#include "game/monsters/ZoneTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace dragon {

void ZoneTrigger::OnTriggerEnter(engine::Collider& other) {
    // With `once` set, `entered_` is not cleared on exit, so later entries are dropped while exits
    // still call onPlayerExit.
    if (!other.gameObject().compareTag("Player") || (once && entered_)) return;
    entered_ = true;
    onPlayerEnter.invoke();
}

void ZoneTrigger::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) onPlayerExit.invoke();
}

ENGINE_REGISTER(ZoneTrigger, "ZoneTrigger") {
    t.field("onPlayerEnter", &ZoneTrigger::onPlayerEnter);
    t.field("onPlayerExit", &ZoneTrigger::onPlayerExit);
    t.field("once", &ZoneTrigger::once);
}

}  // namespace dragon
