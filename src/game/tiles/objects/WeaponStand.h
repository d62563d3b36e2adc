#pragma once
// The turning part shared by chopping blocks and shooters: it rests phaseTime seconds in each
// direction of its cycle, then turns a quarter turn per rotationTime to the next one. It counts
// its rests only while it is on screen, so it sits on the tile's object with the tile's one
// renderer.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace Brix {

class WeaponStand : public engine::Behaviour {
public:
    /// Clockwise order, as seen from above.
    enum class Direction { FRONT = 0, RIGHT = 1, BACK = 2, LEFT = 3 };

    float phaseTime = 2;
    std::vector<Direction> standCycle;
    bool rotateClockwise = true;
    /// When false, the sense reverses after each pass through the cycle.
    bool rotateInSingleDirection = true;
    /// Set by the host tile.
    engine::Handle<engine::GameObject> stand;
    /// Seconds per quarter turn; set at creation from phaseTime.
    float rotationTime = 2 * 0.3f * 0.5f;
    bool inPosition = true;
    float currentTimeInPosition = 0;
    int prevStandCycleIndex = 0;
    int standCycleIndex = 0;
    float rotateByYAngle = 0;
    bool IsInView = false;
    /// Turns made in the current pass.
    int standStateChanges = 0;

    void Awake() override;
    void Update() override;
    void OnBecameVisible() override { IsInView = true; }
    void OnBecameInvisible() override { IsInView = false; }

    void RotateStand();
    void SetRotateByAngle();
    engine::Routine ChangeStandState(float rotateByAngle, float inTime);
    /// Faces the stand to the first direction of the cycle (called by the host's InspectorUpdate).
    void UpdateStandDirection();

    /// The yaw of a direction, in degrees.
    static float yawOf(Direction d);
};

}  // namespace Brix
