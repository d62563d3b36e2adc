#pragma once
// A platform that shuttles along a rail and carries whoever stands on it. It goes first
// positiveMoves cells to the positive side of its tile, then back and forth between that end and
// negativeMoves cells on the negative side, resting platformChangeDelay seconds at each end. The
// model holds "Base" (the moving part, its ground tagged "MovingPlatform"), "Rail" (100 scale
// units per cell along x) and "AudioSource" (the arrival sound).
#include "engine/audio/AudioSource.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class MovingPlatform : public LevelTiles {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    Direction movingDirection = Direction::Horizontal;
    float moveSpeed = 4;
    float positiveMoves = 0;
    float negativeMoves = 0;
    bool movePositive = true;
    float platformChangeDelay = 0.3f;
    engine::Handle<engine::GameObject> platform;
    engine::Handle<engine::GameObject> rail;
    /// End of the current move, as a local position of the platform.
    engine::Vector3 target{0};
    engine::Handle<engine::AudioSource> myAudio;

    void Start() override;
    void Initialize() override;
    void InspectorUpdate() override;

    void AssignParts();
    engine::Routine MoveToTarget(engine::Vector3 target);
    /// Starts the move to the other end; run by a delayed call after each rest.
    void ChangePlatformDirection();
    /// Turns the tile so that its local x is the axis of travel.
    void SetPlatformDirection();
    /// Stretches the rail over the whole travel.
    void SetRailLength();

private:
    void moveBy(float x);
};

}  // namespace Brix
