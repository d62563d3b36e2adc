/*
 * Start runs the virtual InspectorUpdate once more, so a derived kind that works out its push from
 * a direction replaces the loaded horizontal and vertical before they are used.
 */
#include "game/tiles/objects/SlidingGround.h"

#include "engine/core/TypeRegistry.h"

namespace Brix {

void SlidingGround::Start() {
    LevelTiles::Start();
    InspectorUpdate();
}

void SlidingGround::orient(float yaw, engine::Vector3 scale, int h, int v) {
    engine::Transform& t = transform();
    t.setLocalEulerAngles(engine::Vector3(0, yaw, 0));
    t.setLocalScale(scale);
    horizontal = h;
    vertical = v;
}

ENGINE_REGISTER(SlidingGround, "SlidingGround") {
    t.base<LevelTiles>();
    t.field("horizontal", &SlidingGround::horizontal);
    t.field("vertical", &SlidingGround::vertical);
}

}  // namespace Brix
