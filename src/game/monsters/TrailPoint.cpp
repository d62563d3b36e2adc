#include "game/monsters/TrailPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace dragon {

void TrailPoint::Start() {
    const float step = std::max(engine::Time::fixedDeltaTime(), 1e-3f);
    const size_t steps = std::max<size_t>(1, size_t(std::lround(std::max(Delay, 0.0f) / step)));
    const engine::Vector3 start = Target ? Target->position() : transform().position() - Offset;
    // Until the target has moved for `Delay` seconds the point waits where the target began.
    trail_.assign(steps, start);
    next_ = 0;
    transform().setPosition(start + Offset);
}

void TrailPoint::FixedUpdate() {
    if (!Target || trail_.empty()) return;
    // The oldest entry is the one about to be overwritten.
    transform().setPosition(trail_[next_] + Offset);
    trail_[next_] = Target->position();
    next_ = (next_ + 1) % trail_.size();
}

ENGINE_REGISTER(TrailPoint, "TrailPoint") {
    t.field("Target", &TrailPoint::Target);
    t.field("Delay", &TrailPoint::Delay);
    t.field("Offset", &TrailPoint::Offset);
}

}  // namespace dragon
