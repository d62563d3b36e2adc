#include "game/tiles/objects/Shooter.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void Shooter::Start() {
    LevelTiles::Start();
    AssignParts();
    if (halfPhase)
        if (WeaponStand* s = weaponStand.get()) {
            // Starting at half the rest would make a shot due at once, so fireBullet is cleared
            // too and the first shot comes in the rest after the next turn.
            s->currentTimeInPosition = s->phaseTime * 0.5f;
            fireBullet = false;
        }
}

void Shooter::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
    // Shots fly as children of the tile: room for those in flight at once, and pooled bullets for
    // them, are taken while the pattern is laid, not at the first shot in play. One shot a rest
    // of the stand, each flying for its distance at its speed.
    const WeaponStand* s = weaponStand.get();
    // A speed of zero or less counts as no flight time, which avoids the division.
    const float flight =
        bulletMinSpeed > 0 ? bulletDistance * PatternSettings::tiledSize / bulletMinSpeed : 0;
    // A flight of 5 seconds with a rest of 2 gives 2.5, rounded up to 3, plus 1: room for 4 shots.
    // Without a stand or a phaseTime the result is 2.
    const int inFlight = 1 + (s && s->phaseTime > 0 ? static_cast<int>(std::ceil(flight / s->phaseTime)) : 1);
    // The argument is a total, so the children already there, such as the model, are counted in.
    transform().reserveChildren(transform().childCount() + inFlight);
    if (BrixObjectPool* pool = BrixObjectPool::instance(); pool && bullet) {
        // Only the difference is requested, so running Initialize again does not reserve twice;
        // going from 4 shots to 3 asks for -1.
        pool->ReserveObjects(bullet, inFlight - reservedShots_);
        reservedShots_ = inFlight;
    }
}

void Shooter::OnDestroy() {
    if (BrixObjectPool* pool = BrixObjectPool::instance(); pool && bullet && reservedShots_ > 0)
        pool->ReserveObjects(bullet, -reservedShots_);
    reservedShots_ = 0;
}

void Shooter::AssignParts() {
    weaponStand = getComponent<WeaponStand>();
    engine::GameObject* standPart = modelPart(*this, "Shooter_Stand");
    // The stand component gets its part from here, and a null part is passed on too, so it does
    // not keep one from an earlier model.
    if (WeaponStand* s = weaponStand.get()) s->stand = standPart;
    barrel = childPart(standPart, "Shooter_Barrel");
    if (!weaponStand || !barrel)
        engine::Log::warning("Shooter '{}' lacks its {}", gameObject().path(),
                             !weaponStand ? "WeaponStand"
                             : !standPart ? "\"Shooter_Stand\""
                                          : "\"Shooter_Barrel\"");
    InspectorUpdate();
}

void Shooter::InspectorUpdate() {
    if (WeaponStand* s = weaponStand.get()) s->UpdateStandDirection();
    LevelTiles::InspectorUpdate();
}

void Shooter::Update() {
    WeaponStand* s = weaponStand.get();
    if (!s) return;
    // Arming during the turn is what limits a rest to one shot: after Fire the flag stays down
    // until the stand moves again.
    if (!s->inPosition)
        fireBullet = true;
    else if (s->currentTimeInPosition >= s->phaseTime * 0.5f && fireBullet)
        Fire();
}

void Shooter::Fire() {
    // Cleared before the checks, so a shooter that cannot fire warns once a rest and not on every
    // frame.
    fireBullet = false;
    engine::GameObject* from = barrel.get();
    BrixObjectPool* pool = BrixObjectPool::instance();
    if (!from || !bullet || !pool) {
        engine::Log::warning("Shooter '{}' cannot fire: it has no {}", gameObject().path(),
                             !from     ? "barrel"
                             : !bullet ? "bullet"
                                       : "BrixObjectPool");
        return;
    }
    engine::GameObject* shot = pool->SpawnObject(bullet);
    if (!shot) return;
    // The bullet takes only the barrel's yaw, turned by 90 degrees: a barrel at 270 gives 360, the
    // same heading as 0. Pitch and roll are dropped, so shots fly level.
    const float yaw = from->transform().eulerAngles().y + 90;
    // Placed before it is switched on, so that code run on enabling does not see the spot where a
    // pooled bullet last ended.
    shot->transform().setPositionAndRotation(from->transform().position(), engine::math::euler(0, yaw, 0));
    shot->setActive(true);
    if (auto* b = shot->getComponent<Bullet>()) {
        // Written after setActive, so these values replace whatever the bullet had from its
        // template or its last flight.
        b->maxDistanceInTiles = bulletDistance;
        b->moveSpeed = bulletMinSpeed;
    }
    shot->transform().setParent(&transform(), true);
}

ENGINE_REGISTER(Shooter, "Shooter") {
    t.base<LevelTiles>();
    t.field("bullet", &Shooter::bullet);
    t.field("bulletDistance", &Shooter::bulletDistance);
    t.field("bulletMinSpeed", &Shooter::bulletMinSpeed);
    t.field("halfPhase", &Shooter::halfPhase);
    t.field("fireBullet", &Shooter::fireBullet);
    t.field("weaponStand", &Shooter::weaponStand);
    t.field("barrel", &Shooter::barrel);
    t.op("AssignParts", &Shooter::AssignParts);
    t.op("Fire", &Shooter::Fire);
}

}  // namespace Brix
