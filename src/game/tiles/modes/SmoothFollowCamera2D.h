#pragma once
// Follows a target across the floor with critically damped smoothing; the camera keeps its height.
// The x it follows may be limited from below and above. The vertical limits are kept for the
// designer's data but do nothing, since the height never changes.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace Brix {

class SmoothFollowCamera2D : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> target;
    engine::Vector3 velocity{0};
    engine::Vector3 targetOffset{0};
    float smoothTime = 0.15f;
    bool verticalMaxEnabled = false;
    bool verticalMinEnabled = false;
    float verticalMax = 0;
    float verticalMin = 0;
    bool horizontalMaxEnabled = false;
    bool horizontalMinEnabled = false;
    float horizontalMax = 0;
    float horizontalMin = 0;

    void Update() override;
    /// The x the camera heads for, with the limits applied.
    float FollowedX(float targetX) const;
};

}  // namespace Brix
