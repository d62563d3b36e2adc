#include "game/dragon/DragoMoveInput.h"

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/dragon/DragoFire.h"
#include "game/dragon/DragonController.h"
#include "game/dragon/FireCharges.h"
#include "game/dragon/HashIDsDragons.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

using engine::Vector3;
namespace math = engine::math;

// How far ahead, in body radii, the wall probes look: far enough to find a wall met at up to
// about 65 degrees, where a push into it would still hold the dragon up.
constexpr float kWallProbeReach = 2.5f;
// A wall this close to the body's surface counts as touched.
constexpr float kWallSkin = 0.05f;

}  // namespace

float DragoMoveInput::AngleAroundAxis(Vector3 dirA, Vector3 dirB, Vector3 axis) {
    dirA = dirA - math::project(dirA, axis);
    dirB = dirB - math::project(dirB, axis);
    const float angle = math::angle(dirA, dirB);
    return math::dot(axis, math::cross(dirA, dirB)) < 0 ? -angle : angle;
}

int DragoMoveInput::AttackNumber() {
    const FireCharges* stock = FireCharges::current();
    return stock ? stock->fireCharges() : 0;
}

void DragoMoveInput::SetAttackNumber(int number) {
    if (FireCharges* stock = FireCharges::current()) stock->addFireCharges(number);
}

bool DragoMoveInput::IsGround() const {
    const DragonController* d = mydrago.get();
    return d && d->IsGrounded();
}

void DragoMoveInput::Start() {
    collider_ = getComponent<engine::Collider>();
    if (engine::Camera* main = engine::Camera::main()) {
        mainCameraTransform = &main->transform();
        screenMovementSpace = math::euler(0, main->transform().eulerAngles().y, 0);
    } else {
        screenMovementSpace = engine::Quaternion(1, 0, 0, 0);
    }
    screenMovementForward = screenMovementSpace * engine::vec3::forward;
    screenMovementRight = screenMovementSpace * engine::vec3::right;
}

Vector3 DragoMoveInput::withoutPushIntoWalls(Vector3 delta) const {
    // Pressed into a wall by the drive, the body's friction against it would hold the dragon in
    // the air; dropping the push into the wall lets it slide down, and along the wall.
    const engine::Collider* own = collider_.get();
    const Vector3 across(delta.x, 0, delta.z);
    if (!own || across == Vector3(0)) return delta;
    const engine::Bounds b = own->bounds();
    const float radius = std::min(b.extents.x, b.extents.z);
    const Vector3 ahead = math::normalized(across);
    const int layer = gameObject().layer();
    const uint32_t mask = engine::Layers::collisionMask(layer) & ~(1u << layer);
    const float low = b.center.y - b.extents.y + radius, high = b.center.y + b.extents.y - radius;
    for (const float height : {low, b.center.y, high}) {
        const Vector3 from(b.center.x, height, b.center.z);
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(from, ahead, hit, radius * kWallProbeReach, mask,
                                      engine::QueryTriggers::Ignore))
            continue;
        const Vector3 flat(hit.normal.x, 0, hit.normal.z);
        if (std::abs(hit.normal.y) > DragonController::kWalkableNormalY || flat == Vector3(0)) continue;
        // Not touching yet: the surface's plane is farther from the body's axis than its radius.
        if (math::dot(from - hit.point, hit.normal) > radius + kWallSkin) continue;
        const Vector3 out = math::normalized(flat);
        const float into = math::dot(delta, out);
        if (into < 0) delta = delta - out * into;
    }
    return delta;
}

void DragoMoveInput::setGravity(float y) {
    // Setting the gravity wakes every body in the scene: only do it when it changes.
    if (engine::Physics::gravity() != Vector3(0, y, 0)) engine::Physics::setGravity(Vector3(0, y, 0));
}

void DragoMoveInput::endGlide() {
    if (DragonController* d = mydrago.get()) {
        d->fly = false;
        d->vertical = 0;
        d->dragoFloat = 0;
    }
    if (gliding_) setGravity(kNormalGravity);
    gliding_ = false;
}

void DragoMoveInput::endBreath() {
    if (DragonController* d = mydrago.get()) {
        d->shift = false;
        d->attack1 = false;
    }
    // The breath's "off" event may never come when the animation leaves its state early.
    if (DragoFire* fire = getComponent<DragoFire>()) fire->FireAttack(DragoFire::kBreathOff);
}

void DragoMoveInput::Update() {
    if (GameData::PlayerDead || GameData::GameEnd) {
        if (gliding_) endGlide();
        return;
    }
    // A paused level reads no input and leaves no force waiting for the first step after it.
    if (engine::Time::timeScale() == 0) {
        if (gliding_) endGlide();
        return;
    }
    DragonController* drago = mydrago.get();
    engine::Rigidbody* body = playerRigidbody.get();
    if (!drago || !body) return;

    const engine::InputDevice& device = engine::InputManager::activeDevice();
    const float x = device.leftStick().x(), y = device.leftStick().y();
    const engine::ButtonControl& fire = device.action1();
    const engine::ButtonControl& jump = device.action2();
    const engine::ButtonControl& glide = device.action3();

    movementDirection = screenMovementRight * x + screenMovementForward * y;

    if (knockBack_ > 0) {
        knockBack_ -= engine::Time::deltaTime();
    } else {
        Vector3 delta = movementDirection * walkingSpeed - body->velocity();
        if (body->useGravity()) delta.y = 0;
        body->addForce(withoutPushIntoWalls(delta) * walkingSnappyness, engine::ForceMode::Acceleration);
    }

    if (movementDirection == Vector3(0)) {
        body->setAngularVelocity(Vector3(0));
    } else {
        const float angle = AngleAroundAxis(transform().forward(), movementDirection, engine::vec3::up);
        body->setAngularVelocity(engine::vec3::up * angle * turningSmoothing);
    }

    drago->vertical = std::max(std::abs(x), std::abs(y));

    if (drago->IsGrounded()) {
        if (twiceJump) {
            twiceJump = false;
            if (engine::Animator* a = PlayerAni.get()) a->setBool(HashIDsDragons::JumpTwiceEnter, false);
        }
        if (Jump) {
            Jump = false;
            drago->jump = false;
        }
    }

    if (jump.wasPressed()) {
        if (twiceJump) {
            // The third press is ignored, and so is the rest of this frame; a glide let go of in
            // it must still give the gravity back.
            if (gliding_ && !glide.isPressed()) endGlide();
            return;
        }
        if (Jump) {
            twiceJump = true;
        } else {
            Jump = true;
            drago->jump = true;
        }
        body->addForce(engine::vec3::up * jumpSpeed, engine::ForceMode::Impulse);
    }

    if ((Jump || twiceJump) && glide.isPressed()) {
        drago->dragoFloat = 1;
        drago->fly = true;
        drago->vertical = 1;
        setGravity(kGlideGravity);
        gliding_ = true;
    }
    if (glide.wasReleased()) {
        drago->fly = false;
        drago->vertical = 0;
        drago->dragoFloat = 0;
        setGravity(kNormalGravity);
        gliding_ = false;
    }

    if (AttackNumber() > 0 && fire.wasPressed() && !drago->attack1) {
        fireTime = 0;
        drago->shift = true;
        drago->attack1 = true;
        SetAttackNumber(-1);
    }
    if (drago->attack1) {
        fireTime += engine::Time::deltaTime();
        if (fireTime > kBreathSeconds) endBreath();
    }
}

void DragoMoveInput::Rebound() {
    if (engine::Rigidbody* body = playerRigidbody.get())
        body->addForce(engine::vec3::up * jumpSpeed, engine::ForceMode::Impulse);
    Jump = true;
    if (engine::Animator* a = PlayerAni.get()) a->setTrigger(HashIDsDragons::JumpEnter);
}

void DragoMoveInput::KnockBack(const Vector3& from) {
    engine::Rigidbody* body = playerRigidbody.get();
    if (!body) return;
    Vector3 away = transform().position() - from;
    away.y = 0;
    // Right on top of it: back the way it faces.
    if (math::sqrMagnitude(away) < 1e-4f) away = -transform().forward();
    away.y = 0;
    if (math::sqrMagnitude(away) < 1e-4f) away = Vector3(-1, 0, 0);
    body->setVelocity(math::normalized(away) * kKnockBackSpeed + engine::vec3::up * kKnockBackRise);
    knockBack_ = kKnockBackSeconds;
}

void DragoMoveInput::stopBody() {
    if (DragonController* d = mydrago.get()) {
        d->vertical = 0;
        d->jump = false;
    }
    twiceJump = false;
    knockBack_ = 0;
    if (engine::Rigidbody* body = playerRigidbody.get()) {
        body->setVelocity(Vector3(0));
        body->setAngularVelocity(Vector3(0));
    }
    endGlide();
    endBreath();
}

void DragoMoveInput::PlayerDead() {
    if (DragonController* d = mydrago.get()) d->death = true;
    stopBody();
}

void DragoMoveInput::PlayerWin() { stopBody(); }

void DragoMoveInput::PlayerRevival() {
    engine::Animator* a = PlayerAni.get();
    if (!a) return;
    // A bounce asked for while lying dead must not throw the risen dragon into a jump.
    a->resetTrigger(HashIDsDragons::JumpEnter);
    a->setTrigger(HashIDsDragons::DeathExit);
}

void DragoMoveInput::OnDisable() {
    // A dragon that leaves (scene change, switched off) never keeps the world's gravity lowered.
    if (gliding_) endGlide();
}

void DragoMoveInput::OnDestroy() {
    if (gliding_) endGlide();
}

ENGINE_REGISTER(DragoMoveInput, "DragoMoveInput") {
    t.field("mydrago", &DragoMoveInput::mydrago);
    t.field("PlayerAni", &DragoMoveInput::PlayerAni);
    t.field("playerRigidbody", &DragoMoveInput::playerRigidbody);
    t.field("walkingSpeed", &DragoMoveInput::walkingSpeed);
    t.field("walkingSnappyness", &DragoMoveInput::walkingSnappyness);
    t.field("turningSmoothing", &DragoMoveInput::turningSmoothing);
    t.field("jumpSpeed", &DragoMoveInput::jumpSpeed);
    t.op("Rebound", &DragoMoveInput::Rebound);
    t.op("PlayerDead", &DragoMoveInput::PlayerDead);
    t.op("PlayerWin", &DragoMoveInput::PlayerWin);
    t.op("PlayerRevival", &DragoMoveInput::PlayerRevival);
}

}  // namespace dragon
