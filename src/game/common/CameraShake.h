#pragma once
// Shakes the main camera for a moment (a hit, a heavy landing). It moves the camera's view, not its
// object, after everything has placed the object, so a follow keeps its framing and never drifts.
// One sits in each level's UI; Shake() reaches the one that runs. Reduce motion turns it off.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class CameraShake : public engine::Behaviour {
public:
    /// Starts or strengthens a shake of the running level's camera (nothing without one):
    /// `strength` is the largest offset, in world units, at its start.
    static void Shake(float strength, float seconds);
    /// The running shake's offset now (zero when still).
    engine::Vector3 offset() const { return offset_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void start(float strength, float seconds);
    void apply(const engine::Vector3& offset);

    engine::Handle<engine::Camera> shaken_;
    engine::Vector3 offset_{0};
    float amplitude_ = 0;
    float length_ = 0;
    float left_ = 0;
    float phase_ = 0;
};

}  // namespace game
