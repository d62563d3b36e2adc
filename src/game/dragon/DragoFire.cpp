/*
 * Keeps one breath effect alive under the mouth and steers it by emission rate alone, while each
 * fire ball is a fresh instance pushed once. Awake has to run first, since it makes the breath and
 * records the camera and the bone poses. FireAttack then either changes the emission or launches a
 * ball. A launch calls CalculateDir, which leaves its result in dir and angle, and the launch may
 * replace dir before it pushes the ball.
 */
#include "game/dragon/DragoFire.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace dragon {
namespace {

namespace math = engine::math;

// Length of the aiming ray. When nothing is hit within it, the ball flies parallel to the camera's
// view.
constexpr float kAimReach = 50;

}  // namespace

void DragoFire::Awake() {
    anim = getComponent<engine::Animator>();
    engine::Transform* mouth = FirePoint.get();
    if (FireBreath && !mouth)
        engine::Log::warning("DragoFire on '{}': no FirePoint for the breath", gameObject().path());
    if (FireBreath && mouth) {
        if (engine::GameObject* fx =
                engine().instantiate(*FireBreath, mouth->position(), mouth->rotation(), mouth)) {
            breath_ = fx->getComponentInChildren<engine::ParticleSystem>(true);
            setBreathRate(0);
        }
    }
    if (engine::Camera* main = engine::Camera::main()) cam = &main->transform();
    active = true;
    initialrotations.assign(Bones.size(), engine::Quaternion(1, 0, 0, 0));
    aa.assign(Bones.size(), engine::Quaternion(1, 0, 0, 0));
    // Each bone's rotation is stored relative to the dragon, so the dragon's heading at start
    // drops out: a bone turned 120 degrees about up on a dragon turned 90 is stored as 30. An
    // empty bone handle keeps the identity, so the indices still match Bones.
    const engine::Quaternion inverseOwn = glm::inverse(transform().rotation());
    for (size_t i = 0; i < Bones.size(); ++i)
        if (engine::Transform* bone = Bones[i].get()) initialrotations[i] = inverseOwn * bone->rotation();
}

void DragoFire::setBreathRate(float perSecond) {
    if (engine::ParticleSystem* ps = breath_.get()) ps->setEmissionRate(perSecond);
}

// Looks at the first two layers at most, and at the next state as well as the current one, so a
// launch asked for while the attack is still blending in counts.
bool DragoFire::inFireAttackState() const {
    const engine::Animator* a = anim.get();
    if (!a) return false;
    for (int layer = 0; layer < 2 && layer < a->layerCount(); ++layer)
        if (a->getCurrentAnimatorStateInfo(layer).isTag("Attack Fire") ||
            a->getNextAnimatorStateInfo(layer).isTag("Attack Fire"))
            return true;
    return false;
}

// Only the launch depends on the animator state. Closing the breath must work after the attack
// state has been left, because DragoMoveInput::endBreath relies on it. Other numbers do nothing.
void DragoFire::FireAttack(int type) {
    if (type == kLaunchFireBall) {
        if (FireBall && inFireAttackState()) launchFireBall();
    } else if (type == kBreathOn) {
        if (FireBreath) setBreathRate(kBreathRate);
    } else if (type == kBreathOff) {
        if (FireBreath) setBreathRate(0);
    }
}

void DragoFire::CalculateDir() {
    // Tries again for a main camera that did not exist yet in Awake.
    if (!cam)
        if (engine::Camera* main = engine::Camera::main()) cam = &main->transform();
    engine::Transform* camera = cam.get();
    engine::Camera* view = camera ? camera->gameObject().getComponent<engine::Camera>() : nullptr;
    engine::Transform* mouth = FirePoint.get();
    const engine::Vector3 from = mouth ? mouth->position() : transform().position();
    if (view) {
        const engine::Vector3 centre = view->viewportToWorldPoint(engine::Vector3(0.5f, 0.5f, 0));
        engine::RaycastHit hit;
        // The ray starts at the camera but the direction is taken from the mouth, so the ball
        // meets the spot in the middle of the view although it starts elsewhere.
        if (engine::Physics::raycast(centre, camera->forward(), hit, kAimReach))
            dir = math::normalized(hit.point - from);
        else
            dir = camera->forward();
    } else {
        // Without a camera the ball goes where the dragon looks.
        dir = transform().forward();
    }
    angle = math::angle(dir, transform().forward());
}

void DragoFire::launchFireBall() {
    engine::Transform* mouth = FirePoint.get();
    const engine::Vector3 at = mouth ? mouth->position() : transform().position();
    engine::GameObject* ball = engine().instantiate(*FireBall, at, transform().rotation());
    if (!ball) return;
    // Must run before the tests below, which read the angle and dir it sets.
    CalculateDir();
    const engine::Vector3 mouthForward = mouth ? mouth->forward() : transform().forward();
    // With maxAngle at 110, an aim 120 degrees off the dragon's forward is dropped for the mouth's
    // own direction.
    if (angle > maxAngle) dir = mouthForward;
    if (!(active && aimMode) || angle > maxAngle) {
        const float upDown = anim ? anim->getFloat("UpDown") : 0.0f;
        // In near-level movement an unaimed shot takes its height from the body, so the head's
        // nodding does not tilt it. A missing animator reads as 0 and counts as level.
        if (upDown >= -0.1f && upDown <= 0.1f)
            dir = engine::Vector3(mouthForward.x, transform().forward().y, mouthForward.z);
    }
    if (auto* body = ball->getComponent<engine::Rigidbody>())
        body->addForce(dir * FireBallSpeed, engine::ForceMode::Force);
}

ENGINE_REGISTER(DragoFire, "DragoFire") {
    t.field("FireBallSpeed", &DragoFire::FireBallSpeed);
    t.field("FirePoint", &DragoFire::FirePoint);
    t.field("FireBall", &DragoFire::FireBall);
    t.field("FireBreath", &DragoFire::FireBreath);
    t.field("aimMode", &DragoFire::aimMode);
    t.field("maxAngle", &DragoFire::maxAngle);
    t.field("Bones", &DragoFire::Bones);
    t.field("Smoothness", &DragoFire::Smoothness);
    t.op("FireAttack", &DragoFire::FireAttack);
    t.op("CalculateDir", &DragoFire::CalculateDir);
    t.op("Activate", &DragoFire::Activate);
}

}  // namespace dragon
