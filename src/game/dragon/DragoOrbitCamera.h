#pragma once
// A third-person camera that orbits the dragon: a game controller's right stick, or a drag of the
// mouse or of a finger that did not start on an on-screen control, turns it around the target and
// tilts it up and down; it keeps its distance unless ground stands between it and the target.
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"

namespace dragon {

class DragoOrbitCamera : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> target;
    float distance = 7;
    /// Height above the target's origin that the camera looks at.
    float lookHeight = 1.2f;
    /// Degrees per pixel of drag.
    float sensitivity = 0.25f;
    /// Degrees per second for the right stick pushed all the way.
    float stickSpeed = 120;
    float minPitch = -20, maxPitch = 70;
    float yaw = 0, pitch = 18;
    /// What the camera may not pass through.
    engine::LayerMask obstacles{0};

    void LateUpdate() override;

private:
    void followDrag();
    void followStick();
    int finger_ = -1;
};

}  // namespace dragon
