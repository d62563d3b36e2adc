/*
 * Flips the flames with a repeating named call that runs from the moment the tile comes into view
 * until it leaves it. fireOn survives the pause, so the next showing starts from the state the
 * last one ended in, after a new DelayTime.
 */
#include "game/tiles/objects/FireTile.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Brix {

void FireTile::Awake() {
    // Its repeating call starts whenever it comes into view: room for it is taken as it is laid.
    engine().reserveDelayedCalls(1);
    holdsCallRoom_ = true;
}

void FireTile::OnDestroy() {
    // The flag pairs this with Awake, so the room is given back once and only if it was taken.
    if (holdsCallRoom_) engine().reserveDelayedCalls(-1);
    holdsCallRoom_ = false;
}

void FireTile::InspectorUpdate() {
    if (engine::GameObject* f = fire.get()) f->setActive(fireOn);
    LevelTiles::InspectorUpdate();
}

void FireTile::OnBecameVisible() {
    if (!fire) engine::Log::warning("Fire tile '{}' has no flames to show", gameObject().path());
    // Brings the flames in line with fireOn before the clock starts, since SetFireState only
    // inverts it. With the defaults the flips come 2, 4 and 6 seconds after the tile appears.
    InspectorUpdate();
    invokeRepeating("SetFireState", DelayTime, phaseTime);
}

void FireTile::OnBecameInvisible() { cancelInvoke(); }

void FireTile::SetFireState() {
    if (engine::GameObject* f = fire.get()) f->setActive(!fireOn);
    fireOn = !fireOn;
}

ENGINE_REGISTER(FireTile, "FireTile") {
    t.base<LevelTiles>();
    t.field("DelayTime", &FireTile::DelayTime);
    t.field("phaseTime", &FireTile::phaseTime);
    t.field("fireOn", &FireTile::fireOn);
    t.field("fire", &FireTile::fire);
    t.op("SetFireState", &FireTile::SetFireState);
}

}  // namespace Brix
