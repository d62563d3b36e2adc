/*
 * Start schedules Destruct by name, and Destruct removes the whole object, not just this
 * component, `delay` seconds later.
 */
#include "game/tiles/core/TimedDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace Brix {

void TimedDestroy::Start() { invoke("Destruct", delay); }

void TimedDestroy::Destruct() { engine().destroy(&gameObject()); }

ENGINE_REGISTER(TimedDestroy, "TimedDestroy") {
    t.field("delay", &TimedDestroy::delay);
    t.op("Destruct", &TimedDestroy::Destruct);
}

}  // namespace Brix
