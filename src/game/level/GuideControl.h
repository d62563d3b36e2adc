#pragma once
// The tutorial of level 1: four hint cards (start, enemy, jump, glide), each closed by a press of
// the on-screen controls, with a 3-second pause before the next. The game goes on underneath.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace dragon {

class GuideControl : public engine::Behaviour {
public:
    static constexpr float kPauseSeconds = 3;
    static constexpr float kFirstCardDepth = 4;
    static constexpr float kLaterCardsDepth = 101;

    engine::Handle<engine::Camera> UICameraSet;
    engine::Handle<engine::GameObject> GuideStart, GuideEnemy, GuideJump, GuideGlide;
    int CurrentStep = 0;
    bool IsInInvoke = false;

    void Start() override;
    void Update() override;

    void HideStartPoint();
    void HideGuideEnemy();
    void HideGuideJump();
    void HideGuideGlide();
    void ShowGuideEnemy();
    void ShowGuideJump();
    void ShowGuideGlide();

private:
    void setDepth(float depth);
};

}  // namespace dragon
