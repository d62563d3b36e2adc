#pragma once
// A fire that burns and goes out on its own clock while the tile is on screen. The flames are
// wired by the level designer and carry the harmful "DungeonWeapon" trigger; shown exactly while
// fireOn. Like spikes, the tile takes no model from the pool and links no ground.
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class FireTile : public LevelTiles {
public:
    float DelayTime = 2;
    float phaseTime = 2;
    /// The current state; the designer's value is the initial one.
    bool fireOn = false;
    engine::Handle<engine::GameObject> fire;

    void Awake() override;
    void OnDestroy() override;
    void Start() override {}
    void Initialize() override {}
    void InspectorUpdate() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    /// Switches the flames; run every phaseTime by a repeating delayed call.
    void SetFireState();

private:
    bool holdsCallRoom_ = false;  // room for its repeating call, taken while it is laid
};

}  // namespace Brix
