#pragma once
// The level camera: keeps its start offset from the player's dragon, easing towards it every
// physics step, and plays the camera's scripted moves.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class LegacyAnimation;
}

namespace dragon {

class CameraFollow : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> target;
    float smoothing = 5;
    engine::Handle<engine::LegacyAnimation> moveTOtarget;
    engine::Vector3 offset{0};
    bool canFollow = true;
    engine::Handle<engine::Transform> parent;

    void Start() override;
    void FixedUpdate() override;

    /// Level 7 has moves of its own and none once that level has ended.
    void CameraMove(int level, bool GameEnd);
    void CameraMoveReset(int level, bool GameEnd);

private:
    void playMove(int level, bool GameEnd, const char* normal, const char* seven);
};

}  // namespace dragon
