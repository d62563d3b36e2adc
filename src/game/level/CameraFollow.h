#pragma once
// The level camera: keeps its start offset from the player's dragon, easing towards it every
// physics step, and plays the camera's scripted moves.
//
// A level's camera also frames the play (`keepGroundInView`): it keeps the height of the ground
// the dragon last stood on, rising only when a jump would leave the top of the view, so that
// every landing is seen; it follows a fall down to deadly ground and no deeper. Once the level
// has ended (`holdWhenLevelEnds`) it stands still behind the panels.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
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
    bool keepGroundInView = false;
    /// What the dragon stands on and falls to: the level's ground and its deadly ground.
    engine::LayerMask groundLayers{0};
    /// How far the dragon may rise above its last ground before the camera rises with it.
    float riseAllowance = 3;
    bool holdWhenLevelEnds = false;

    void Start() override;
    void FixedUpdate() override;

    /// Level 7 has moves of its own and none once that level has ended.
    void CameraMove(int level, bool GameEnd);
    void CameraMoveReset(int level, bool GameEnd);

private:
    /// The height the camera frames: the dragon's, or its last ground's while it is in the air.
    float framedHeight(const engine::Vector3& target);

    float groundHeight_ = 0;
    std::optional<float> deadlyHeight_;
    void playMove(int level, bool GameEnd, const char* normal, const char* seven);
};

}  // namespace dragon
