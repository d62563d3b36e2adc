/*
 * Turns control flags and downward ray probes into the values the animator plays. The physics step
 * probes hip and chest, then fall, then water, because the swim decision reads the chest result
 * and overrides the fall result; while the dragon is under water a separate step replaces all of
 * that. The frame step refreshes grounded, eases speed and turn, settles fly and stand, and calls
 * LinkingAnimator last. Both steps share the public fields, and virtual hooks let a subclass act
 * in between. Start has to run first, since it fills the handles and pivots that the probes depend
 * on.
 */
#include "game/dragon/DragonController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dragon/HashIDsDragons.h"

namespace dragon {
namespace {

using engine::Vector3;
namespace math = engine::math;

constexpr float kNoGroundMove = 0.01f;

engine::RaycastHit castDown(const Vector3& from, const Vector3& down, float length, uint32_t mask,
                            bool& hit) {
    engine::RaycastHit h;
    hit = length > 0 && engine::Physics::raycast(from, down, h, length, mask);
    // A miss hands back a default hit, so callers that store the result, as hit_Chest is stored,
    // don't keep old ground.
    if (!hit) h = engine::RaycastHit{};
    return h;
}

uint32_t waterMask() {
    const int layer = engine::Layers::nameToLayer("Water");
    // A missing layer gives an empty mask instead of a shift by a negative count, which C++ leaves
    // undefined; layer 4 would give 16.
    return layer < 0 ? 0u : 1u << layer;
}

}  // namespace

// Position in the list decides the role: 0 is the hip, 1 the chest, 2 the point the water probes
// start from. Callers must handle null, which covers both a short list and an empty handle.
engine::Transform* DragonController::pivot(size_t i) const {
    if (i >= pivots.size()) return nullptr;
    game::Pivots* p = pivots[i].get();
    return p ? &p->transform() : nullptr;
}

void DragonController::Start() {
    anim = getComponent<engine::Animator>();
    DragoTransform = &transform();
    dragoCollider = getComponent<engine::CapsuleCollider>();
    dragoRigidBody = getComponent<engine::Rigidbody>();
    pivots.clear();
    for (game::Pivots* p : gameObject().getComponentsInChildren<game::Pivots>(true)) pivots.emplace_back(p);

    scaleFactor = transform().localScale().y;
    // Without a chest pivot dragoHeight keeps its default of 0, which makes the water ray in
    // swimStep zero long, so castDown reports no water.
    if (engine::Transform* chest = pivot(1)) dragoHeight = chest->localPosition().y;
    groundSpeed = static_cast<float>(StartSpeed);
    flyspeedanimator = flyAnimationSpeed;
    if (engine::Animator* a = anim.get()) a->setInteger(HashIDsDragons::Type, static_cast<int>(DragonType));
}

bool DragonController::chestProbe() const {
    engine::Transform* chest = pivot(1);
    if (!chest) return false;
    bool hit = false;
    // The ray follows the dragon's own down, so it tilts with the body. With a dragoHeight of 1
    // and a scale of 2 it reaches 2.2, a tenth beyond the chest height.
    castDown(chest->position(), -transform().up(), dragoHeight * 1.1f * scaleFactor, groundMask(), hit);
    return hit && !isJumping(0.5f, true);
}

bool DragonController::IsGrounded() const { return chestProbe(); }

// A missing pivot leaves its stored position and hit as they were. The rays reach only half of
// scaleFactor, shorter than the other probes in proportion to the body.
void DragonController::hipAndChestProbes() {
    const Vector3 down = -transform().up();
    bool hit = false;
    if (engine::Transform* hip = pivot(0)) {
        Drago_Hip = hip->position();
        hit_Hip = castDown(Drago_Hip, down, scaleFactor * 0.5f, groundMask(), hit);
    }
    if (engine::Transform* chest = pivot(1)) {
        Drago_Chest = chest->position();
        hit_Chest = castDown(Drago_Chest, down, scaleFactor * 0.5f, groundMask(), hit);
    }
}

void DragonController::fallProbe() {
    const Vector3 from = dragoCollider ? dragoCollider->bounds().center : transform().position();
    bool hit = false;
    const engine::RaycastHit h = castDown(from, -transform().up(), scaleFactor * 0.9f, groundMask(), hit);
    // Ground that is hit but too steep still counts as falling: a normal with y 0.6 sets fall, one
    // with y 0.8 clears it. The limit of 0.707 is a slope of about 45 degrees.
    fall = !(hit && h.normal.y > kWalkableNormalY);
}

void DragonController::swimStep() {
    const float dt = engine::Time::fixedDeltaTime();
    if (engine::Transform* point = pivot(2)) {
        bool hit = false;
        const engine::RaycastHit h =
            castDown(point->position(), -transform().up(), dragoHeight * scaleFactor * 3, waterMask(), hit);
        if (hit) {
            isInWater = true;
            // The level is the height of the water object's origin, not of the point hit, so that
            // origin has to lie at the surface.
            waterlevel = h.gameObject ? h.gameObject->transform().position().y : h.point.y;
            if ((waterlevel > Drago_Chest.y && !swim) || (fall && !fly && !isJumping())) {
                swim = true;
                onSwimEvent(SwimEvent::Started);
            }
            // Only ground the chest probe actually found ends the swim: a probe that found nothing
            // means deep water, not ground at distance zero.
            if (hit_Chest.collider && hit_Chest.distance < dragoHeight * scaleFactor) {
                // This runs after the start test, so one step can raise Started and then
                // GroundUnderChest. The chest ray is only half of scaleFactor long, so with a
                // dragoHeight above 0.5 whatever it hits is near enough to end the swim.
                swim = false;
                onSwimEvent(SwimEvent::GroundUnderChest);
            }
        } else {
            // Losing the water clears only this flag; swim itself lasts until the chest finds
            // ground or a jump leaves the water.
            isInWater = false;
        }
    }
    if (!swim) return;
    // Overrides what fallProbe found earlier in this step, since deep water has no ground within
    // its reach and would read as a fall.
    fall = false;
    fly = false;
    if (upDown != 0) upDown = math::lerp(upDown, 0.0f, 5 * dt);
    if (down && !isJumping()) {
        // From the next physics step on, FixedUpdate runs underWaterStep alone, until that clears
        // the flag.
        underWater = true;
        onSwimEvent(SwimEvent::DiveStarted);
    }
    if (isJumping(0.5f, true) && !isInWater) {
        swim = false;
        onSwimEvent(SwimEvent::LeftWaterInJump);
    }
}

void DragonController::underWaterStep() {
    const float dt = engine::Time::fixedDeltaTime();
    YAxisMovement(2);
    engine::Transform& t = transform();
    t.rotate(engine::vec3::up, UnderTurn * horizontal * dt, engine::Transform::Space::Self);
    // The angle is 0 with the nose straight up and 180 straight down. Jump may pitch until 30
    // degrees from vertical and down until 170, which keeps the dragon from looping over; camera
    // steering on the up-down axis skips both limits.
    const float fromUp = math::angle(t.forward(), engine::vec3::up);
    if ((fromUp > 30 && jump) || (fromUp < 170 && down) || (UpDownAxis && cameraMove)) {
        // The dragon's world right written as a local axis, as the swim animations were tuned to.
        t.rotate(t.right(), upDown * -2 * dt, engine::Transform::Space::Self);
    }
    // Adds to the easing YAxisMovement has just done toward 0. With both time steps at 0.02, each
    // keeps 0.96 of the value, so about 0.92 is left.
    if (!jump && !down) upDown = math::lerp(upDown, 0.0f, 2 * dt);
    if (engine::Transform* point = pivot(2)) {
        bool hit = false;
        // Casts along world down because the body may be pitched. Water found below the point
        // means the point has risen above the surface, which ends the dive unless down is still
        // held.
        castDown(point->position(), -engine::vec3::up, scaleFactor, waterMask(), hit);
        if (hit && !down) underWater = false;
    }
}

// Under water the hip, chest and fall results keep their last values, and afterHipAndChestProbes
// is not called.
void DragonController::FixedUpdate() {
    if (underWater) {
        underWaterStep();
        return;
    }
    hipAndChestProbes();
    afterHipAndChestProbes();
    fallProbe();
    swimStep();
}

void DragonController::Update() {
    const float dt = engine::Time::deltaTime();
    grounded = chestProbe();
    afterGroundProbe();
    // With tired at 0 and GotoSleep left at 0, stand is false even without input.
    stand = horizontal == 0 && vertical == 0 && tired < GotoSleep;

    if (fly) {
        // Later tests win, so speed1 and speed3 together give the speed3 value. With no flag set
        // the last choice stays.
        if (speed1) flyspeedanimator = flyAnimationSpeed;
        if (speed2) flyspeedanimator = flyAnimationSpeed + 0.25f;
        if (speed3) flyspeedanimator = flyAnimationSpeed + 0.35f;
    } else if (!swim) {
        if (speed1) groundSpeed = 1;
        if (speed2) groundSpeed = 2;
        if (speed3) groundSpeed = 3;
    }

    const float a = shift ? 2.0f : 1.0f;
    const float b = shift && fly ? 2.0f : 1.0f;
    if (fly) dragoFloat = math::lerp(dragoFloat, shift ? 1.0f : 0.0f, 5 * dt);
    // Shift doubles the target: groundSpeed 2 aims at 4, and swimming aims at 2. At a dt of 0.02
    // each frame closes 4 percent of the gap, so 0 becomes 0.16 on the way to 4.
    speed = math::lerp(speed, a * (swim ? 1.0f : groundSpeed), 2 * dt);
    direction = math::lerp(direction, b * horizontal, 8 * dt);
    if (fly) YAxisMovement(2);
    if (jump || attack2 || damage || stun) stand = false;
    // The chest probe reports no ground in the first half of a jump, so flight begun there isn't
    // cancelled at once by the ground just left.
    if (grounded) fly = false;

    // Only a dragon idling on the ground keeps its tired count; acting, swimming or flying resets
    // it. upDown survives in water and air, where it carries the climb or dive.
    if (!stand || attack1 || attack2 || jump || shift) {
        tired = 0;
        if (!swim && !fly) upDown = 0;
    } else if (swim || fly) {
        tired = 0;
    } else {
        upDown = 0;
    }

    if (engine::Animator* animator = anim.get()) LinkingAnimator(*animator);
}

void DragonController::LinkingAnimator(engine::Animator& animator) {
    using H = HashIDsDragons;
    animator.setFloat(H::Vertical, speed * vertical);
    animator.setFloat(H::FlySpeed, math::lerp(animator.getFloat(H::FlySpeed), flyspeedanimator,
                                              5 * engine::Time::deltaTime()));
    animator.setBool(H::Shift, shift);
    animator.setBool(H::Stand, stand);
    animator.setBool(H::Jump, jump);
    animator.setBool(H::Attack1, attack1);
    animator.setBool(H::Attack2, attack2);
    animator.setBool(H::Damaged, damage);
    animator.setBool(H::Fly, fly);
    animator.setBool(H::Fall, fall);
    animator.setBool(H::Dodge, dodge);
    animator.setBool(H::Stunned, stun);
    animator.setBool(H::Swim, swim);
    animator.setBool(H::Underwater, underWater);
    animator.setBool(H::Action, action);
    animator.setInteger(H::ActionID, actionID);
    // Written only in flight, because FallingBehavior drives the same parameter during fall states
    // and would otherwise be overwritten.
    if (fly) animator.setFloat(H::DragoFloat, dragoFloat);
    animator.setBool(H::Grounded, grounded);
    if (death) {
        animator.setTrigger(H::Death);
        if (deathIsOneShot()) death = false;
    }
}

void DragonController::CameraMove(Vector3 move) {
    // Shortens long input but keeps gentle input gentle. For a dragon facing world forward, (3, 0,
    // 4) becomes (0.6, 0, 0.8), giving a turn of about 0.64 radians and a forward amount of 0.8.
    if (math::magnitude(move) > 1) move = math::normalized(move);
    const Vector3 local = transform().inverseTransformDirection(move);
    // A move with no part along the dragon's ground plane (none at all, or straight up or down)
    // has no direction to turn toward; atan2 of two rounding errors would spin the dragon.
    turnAmount = std::fabs(local.x) + std::fabs(local.z) > kNoGroundMove ? std::atan2(local.x, local.z) : 0;
    forwardAmount = local.z;
    // Climbing is boosted: a local y of 0.5 aims at 0.9, while -0.5 aims at -0.5. Jump and down
    // take precedence, as YAxisMovement then sets the target.
    if (UpDownAxis && !jump && !down && (fly || underWater))
        upDown = math::lerp(upDown, local.y > 0 ? local.y * 1.8f : local.y, 5 * engine::Time::deltaTime());
}

bool DragonController::IsJumpState() const {
    const engine::Animator* a = anim.get();
    return a && a->getCurrentAnimatorStateInfo(0).isTag("Jump");
}

bool DragonController::IsJumpTwiceState() const {
    const engine::Animator* a = anim.get();
    return a && a->getCurrentAnimatorStateInfo(0).isTag("JumpTwice");
}

bool DragonController::isJumping() const {
    const engine::Animator* a = anim.get();
    return a &&
           (a->getCurrentAnimatorStateInfo(0).isTag("Jump") || a->getNextAnimatorStateInfo(0).isTag("Jump"));
}

// A jump being blended into is judged by its own time. With a limit of 0.5, a state at 0.3 passes
// with `half` and one at 0.6 without it; exactly 0.5 passes neither way.
bool DragonController::isJumping(float normalizedtime, bool half) const {
    const engine::Animator* a = anim.get();
    if (!a) return false;
    auto early = [&](const engine::AnimatorStateInfo& s) {
        return s.isTag("Jump") &&
               (half ? s.normalizedTime < normalizedtime : s.normalizedTime > normalizedtime);
    };
    return early(a->getCurrentAnimatorStateInfo(0)) || early(a->getNextAnimatorStateInfo(0));
}

void DragonController::YAxisMovement(float v) {
    // Jump wins when both are held. The easing slows as it nears the target: v 2 and a dt of 0.02
    // move upDown from 0 to 0.04, then by less.
    const float target = jump ? 1.0f : down ? -1.0f : 0.0f;
    upDown = math::lerp(upDown, target, v * engine::Time::deltaTime());
}

// State the probes work out, such as fall, swim and grounded, is left out. Keys are separate
// strings, so renaming a member leaves its key unchanged.
ENGINE_REGISTER(DragonController, "DragonController") {
    t.field("speed1", &DragonController::speed1);
    t.field("speed2", &DragonController::speed2);
    t.field("speed3", &DragonController::speed3);
    t.field("jump", &DragonController::jump);
    t.field("shift", &DragonController::shift);
    t.field("down", &DragonController::down);
    t.field("damage", &DragonController::damage);
    t.field("fly", &DragonController::fly);
    t.field("dodge", &DragonController::dodge);
    t.field("death", &DragonController::death);
    t.field("attack1", &DragonController::attack1);
    t.field("attack2", &DragonController::attack2);
    t.field("stun", &DragonController::stun);
    t.field("action", &DragonController::action);
    t.field("stand", &DragonController::stand);
    t.field("horizontal", &DragonController::horizontal);
    t.field("vertical", &DragonController::vertical);
    t.field("jumpPoint", &DragonController::jumpPoint);
    t.field("dragoInt", &DragonController::dragoInt);
    t.field("actionID", &DragonController::actionID);
    t.field("DragonType", &DragonController::DragonType);
    t.field("cameraMove", &DragonController::cameraMove);
    t.field("UpDownAxis", &DragonController::UpDownAxis);
    t.field("GroundLayer", &DragonController::GroundLayer);
    t.field("GroundLayer2", &DragonController::GroundLayer2);
    t.field("StartSpeed", &DragonController::StartSpeed);
    t.field("WalkSpeed", &DragonController::WalkSpeed);
    t.field("TrotSpeed", &DragonController::TrotSpeed);
    t.field("RunSpeed", &DragonController::RunSpeed);
    t.field("TurnSpeed", &DragonController::TurnSpeed);
    t.field("GotoSleep", &DragonController::GotoSleep);
    t.field("flySpeed", &DragonController::flySpeed);
    t.field("flyTurn", &DragonController::flyTurn);
    t.field("flyAnimationSpeed", &DragonController::flyAnimationSpeed);
    t.field("waterLine", &DragonController::waterLine);
    t.field("swimSpeed", &DragonController::swimSpeed);
    t.field("swimTurn", &DragonController::swimTurn);
    t.field("UnderSpeed", &DragonController::UnderSpeed);
    t.field("UnderTurn", &DragonController::UnderTurn);
    t.field("Cam", &DragonController::Cam);
}

}  // namespace dragon
