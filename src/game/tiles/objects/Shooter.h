#pragma once
// A turret on a weapon stand that fires one pooled bullet from its barrel half way through every
// rest of the stand, in the direction the stand faces. The model holds "Shooter_Stand" with
// "Shooter_Barrel" under it; the turret's collider is tagged "Shooter" so its own bullets pass it.
#include "engine/data/Template.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/objects/WeaponStand.h"

namespace Brix {

class Shooter : public LevelTiles {
public:
    engine::TemplateRef bullet;
    /// Range in cells.
    float bulletDistance = 2;
    float bulletMinSpeed = 4;
    /// Starts half a rest late, skipping the first shot.
    bool halfPhase = false;
    bool fireBullet = true;
    engine::Handle<WeaponStand> weaponStand;
    engine::Handle<engine::GameObject> barrel;

    void Start() override;
    void Initialize() override;
    void OnDestroy() override;
    void InspectorUpdate() override;
    void Update() override;

    void AssignParts();
    void Fire();

private:
    int reservedShots_ = 0;  // bullets the pool holds for this turret's shots in flight
};

}  // namespace Brix
