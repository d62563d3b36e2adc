/*
 * Moves the bullet forward each frame while adding up the distance flown, and hands it back to the
 * pool once the range is used up or a trigger contact ends the flight.
 */
#include "game/tiles/objects/Bullet.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/PatternSettings.h"

namespace Brix {

void Bullet::Update() {
    // The range is counted in cells, so it grows with the grid: 2 cells of size 1.5 give 3 units.
    // The check comes before the step, so the last step may overshoot a little.
    if (currentMoveDistance < maxDistanceInTiles * PatternSettings::tiledSize) {
        const float step = engine::Time::deltaTime() * moveSpeed;
        currentMoveDistance += step;
        // Along the world forward, in world space: a bullet under a turned pattern flies where its
        // barrel points.
        engine::Transform& t = transform();
        t.setPosition(t.position() + t.forward() * step);
        return;
    }
    backToPool();
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Shooter")) return;
    backToPool();
}

void Bullet::backToPool() {
    transform().setParent(nullptr, true);
    currentMoveDistance = 0;
    // Without a pool the bullet is just switched off.
    if (BrixObjectPool* pool = BrixObjectPool::instance())
        pool->ReleaseObject(&gameObject());
    else
        gameObject().setActive(false);
}

ENGINE_REGISTER(Bullet, "Bullet") {
    t.field("moveSpeed", &Bullet::moveSpeed);
    t.field("maxDistanceInTiles", &Bullet::maxDistanceInTiles);
    t.field("currentMoveDistance", &Bullet::currentMoveDistance);
}

}  // namespace Brix
