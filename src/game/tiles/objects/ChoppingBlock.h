#pragma once
// A block whose axe, on a turning stand, chops once during each rest of the stand: it drops at a
// third of the rest, with its sound, and rises again at two thirds. The model holds "AxeStand"
// (with "AxeHandle" under it) and "AudioSource"; the blade carries the "DungeonWeapon" trigger.
#include "engine/audio/AudioSource.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/objects/WeaponStand.h"

namespace Brix {

class ChoppingBlock : public LevelTiles {
public:
    /// The designer's value is the initial state.
    bool axeDown = false;
    engine::Handle<WeaponStand> weaponStand;
    engine::Handle<engine::GameObject> axeHandle;
    /// The axe may still chop during the current rest.
    bool changeAxeState = true;
    float timeInPosition = 0;
    engine::Handle<engine::AudioSource> myAudio;

    void Start() override;
    void Initialize() override;
    void InspectorUpdate() override;
    void Update() override;

    /// Finds the stand, the handle and the sound source in the model (once).
    void AssignParts();
    /// Puts the handle at the angle of the current state.
    void UpdateAxeState();
    engine::Routine ChangeAxeState(engine::Vector3 rotateByAngle, float inTime);
};

}  // namespace Brix
