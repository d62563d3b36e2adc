/*
 * Slides the door part to doorDownY in a routine that runs over several frames, and puts it back
 * to doorUpY in one step when the tile is disabled or destroyed. doorOpened links the two:
 * SwitchOn sets it and refuses further calls, and closeAtOnce clears it so that the door can open
 * again.
 */
#include "game/tiles/objects/Door.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void Door::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
}

void Door::AssignParts() {
    door = modelPart(*this, "Door");
    if (!door) engine::Log::warning("Door tile '{}' has no \"Door\" part in its model", gameObject().path());
}

void Door::SwitchOn() {
    if (doorOpened) return;
    doorOpened = true;
    // The latch is already set here, so a door without its part warns at the first switch and
    // later calls return silently.
    if (!door) {
        engine::Log::warning("Door tile '{}' cannot open: it has no \"Door\" part", gameObject().path());
        return;
    }
    startRoutine(ChangeDoorState(engine::Vector3(0, doorDownY, 0)));
}

engine::Routine Door::ChangeDoorState(engine::Vector3 end) {
    while (engine::GameObject* d = door.get()) {
        engine::Transform& t = d->transform();
        const engine::Vector3 p = t.localPosition();
        // The limit is a squared distance: 0.01 means 0.1 units. Easing by a share of the rest
        // slows down near the end, so the last bit is a jump.
        if (engine::math::sqrMagnitude(p - end) <= 0.01f) {
            t.setLocalPosition(end);
            break;
        }
        // At 60 frames a second this covers 10/60, a sixth of the remaining way. The cap at 1
        // keeps a frame longer than 0.1 s from overshooting.
        t.setLocalPosition(p + (end - p) * std::min(1.0f, 10.0f * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

void Door::closeAtOnce() {
    engine::GameObject* d = door.get();
    if (!d) return;
    doorOpened = false;
    d->transform().setLocalPosition(engine::Vector3(0, doorUpY, 0));
}

void Door::OnDisable() { closeAtOnce(); }

void Door::OnDestroy() { closeAtOnce(); }

ENGINE_REGISTER(Door, "Door") {
    t.base<LevelTiles>();
    t.field("doorUpY", &Door::doorUpY);
    t.field("doorDownY", &Door::doorDownY);
    t.field("door", &Door::door);
    t.field("doorOpened", &Door::doorOpened);
    t.op("AssignParts", &Door::AssignParts);
    t.op("SwitchOn", &Door::SwitchOn);
}

}  // namespace Brix
