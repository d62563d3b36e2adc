#pragma once
// The player dragon's fire: the breath effect made at the mouth at start with its emission at
// zero, switched on and off by the attack animations through FireAttack, and the optional fire
// ball launched toward what the camera looks at.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace dragon {

class DragoFire : public engine::Behaviour {
public:
    static constexpr float kBreathRate = 500;
    static constexpr int kLaunchFireBall = 1, kBreathOn = 2, kBreathOff = 3;

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Transform> cam;
    float FireBallSpeed = 500;
    engine::Handle<engine::Transform> FirePoint;
    engine::TemplateRef FireBall;
    engine::TemplateRef FireBreath;
    engine::Handle<engine::GameObject> firebreathinstance;
    bool aimMode = false;
    float maxAngle = 110;
    bool active = false;
    float angle = 0;
    engine::Vector3 dir{0};
    std::vector<engine::Handle<engine::Transform>> Bones;
    std::vector<engine::Quaternion> initialrotations;
    std::vector<engine::Quaternion> aa;
    float Smoothness = 5;

    /// 1 launches a fire ball (in a state tagged "Attack Fire"), 2 opens the breath, 3 closes it.
    void FireAttack(int type);
    /// Aims the fire ball at what the camera's centre ray hits, or along the camera.
    void CalculateDir();
    void Activate(bool value) { active = value; }
    /// The breath effect made at start (null when there is no breath template or mouth).
    engine::ParticleSystem* breath() const { return breath_.get(); }

    void Awake() override;

private:
    bool inFireAttackState() const;
    void launchFireBall();
    void setBreathRate(float perSecond);
    engine::Handle<engine::ParticleSystem> breath_;
};

}  // namespace dragon
