#pragma once
// A monster's health bar: drawn by the UI camera, pinned over its monster on screen, set from the
// monster's health, drained and hidden when the monster dies. With `keepClearOfPlayer` the bar
// moves under its monster while the player's dragon is where the bar would cover it (a dragon
// landing on a monster must stay in sight).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class ProgressBar;
}  // namespace engine

namespace dragon {

class BloodSlideFollow : public engine::Behaviour {
public:
    static constexpr float kDrainStep = 0.1f;
    static constexpr float kDrainPeriod = 0.02f;
    static constexpr float kHideDelay = 0.1f;

    engine::Handle<engine::Transform> unit;
    bool unitExist = false;
    engine::Handle<engine::Camera> uiCamera, mainCamera;
    bool setPoint = false;
    engine::Vector2 setVec{0};
    engine::Handle<engine::ProgressBar> sliderSet;
    engine::Vector3 screenPos{0}, screenPos2{0};
    float valueSet = 0;
    bool keepClearOfPlayer = false;

    void Start() override;
    void FixedUpdate() override;

    void setUnitExist(bool set);
    void SetProgress(int current, int bloodMax);
    void SetProgressDied();
    void SetProgressValue();
    void HideProgress();

private:
    void findCameras();
    void place();
    bool coversPlayer(const engine::Vector3& barAt) const;

    bool draining_ = false;
    engine::Handle<engine::Transform> player_;
};

}  // namespace dragon
