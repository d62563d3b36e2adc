#pragma once
// Spikes that rise and sink on their own clock while the tile is on screen. The moving part is
// wired by the level designer and carries the harmful "DungeonWeapon" trigger; the tile takes no
// model from the pool and links no ground (its floor is its own).
#include "engine/audio/AudioSource.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class Spikes : public LevelTiles {
public:
    float phaseTime = 2;
    float DelayTime = 2;
    float spikeUpY = 2;
    float spikeDownY = -1;
    float spikeMoveUpSpeed = 15;
    float spikeMoveDownSpeed = 10;
    /// The current state; the designer's value is the initial one.
    bool spikeUp = false;
    engine::Handle<engine::GameObject> spike;
    engine::Handle<engine::AudioSource> myAudio;

    void Awake() override;
    void OnDestroy() override;
    void Start() override {}
    void Initialize() override {}
    /// Puts the spikes at the height of their current state.
    void InspectorUpdate() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    /// Starts the move to the other state; run every phaseTime by a repeating delayed call.
    void SetSpikeState();

private:
    bool holdsCallRoom_ = false;  // room for its repeating call, taken while it is laid
};

}  // namespace Brix
