/*
 * Moves the dragon by writing its transform, with speed and turn rate picked by whether it flies,
 * swims or walks. Turning, moving and camera steering are scaled by frame time, while levelling,
 * floating, diving and flight gravity use the physics step. FixedUpdate runs the base class's step
 * first, then reads the mode flags that step may have changed. Gravity, drag, constraints and root
 * motion are shared between the modes, so whatever one mode switches must be switched back when it
 * ends.
 */
#include "game/dragon/DragonAniController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace dragon {
namespace {

using engine::Vector3;
namespace math = engine::math;

constexpr float kTurnGain = 3;
// Scales the speeds in move: a speed of 5 at full input covers one unit per second.
constexpr float kMoveDivisor = 5;
// Flying with less forward input than this, backward input included, counts as hovering.
constexpr float kHoverBelow = 0.1f;
/// Under-water drag: the body stops at once when the swim input stops.
constexpr float kUnderWaterDrag = 100;

}  // namespace

void DragonAniController::Start() {
    // This controller probes the one ground mask only.
    GroundLayer2 = engine::LayerMask{0};
    DragonController::Start();
}

// Reads the base layer only. Without an animator the answer is false, which leaves the dragon
// without ground turning or walking.
bool DragonAniController::inStateTagged(const char* tag) const {
    const engine::Animator* a = anim.get();
    return a && a->getCurrentAnimatorStateInfo(0).isTag(tag);
}

bool DragonAniController::inStateNamed(const char* name) const {
    const engine::Animator* a = anim.get();
    return a && a->getCurrentAnimatorStateInfo(0).isName(name);
}

void DragonAniController::turnAboutUp(float degrees) {
    if (degrees == 0) return;
    engine::Transform& t = transform();
    // The up vector's world components taken as a local axis, as the turn rates were tuned with.
    t.rotate(t.up(), degrees, engine::Transform::Space::Self);
}

void DragonAniController::afterGroundProbe() {
    const float dt = engine::Time::deltaTime();
    // Turning first lets the move follow the new heading. cameraSteer comes last because it
    // overwrites horizontal and vertical, which the other two have read by then.
    turn(dt);
    move(dt);
    cameraSteer(dt);
}

void DragonAniController::turn(float dt) {
    const float rate = fly ? flyTurn : swim ? swimTurn : inStateTagged("Locomotion") ? TurnSpeed : 0;
    // Backing up steers like a reversing car.
    const float reverse = vertical < 0 ? -1.0f : 1.0f;
    turnAboutUp(rate * kTurnGain * horizontal * dt * reverse);
    // Air steering is added to the rate above. In a jump outside the Locomotion states that rate
    // is 0 on land, so this is all the turning left.
    if (isJumping() || (fall && !fly && !swim && !stun)) turnAboutUp(horizontal * kAirSteer * dt * reverse);
}

void DragonAniController::move(float dt) {
    engine::Transform& t = transform();
    Vector3 d = t.forward();
    float k = vertical;
    float s = 0;
    // The leap out of the water keeps the swimming speed through its animation state, even once
    // the swim flag is gone.
    if ((swim && !underWater) || inStateNamed("Swim Jump")) {
        s = swimSpeed;
    } else if (underWater) {
        s = UnderSpeed;
    } else if (fly) {
        s = flySpeed;
        if (vertical >= kHoverBelow) {
            if (down)
                d = math::normalized(t.forward() - t.up());
            else if (jump)
                d = math::normalized(t.forward() + t.up());
        } else {
            // Hovering: only the climb or descent moves the dragon.
            k = upDown;
            if (jump || down) d = engine::vec3::up;
        }
    } else {
        // The fraction is cut off, so 2.7 still trots. Values outside 1 to 3 give no speed.
        const int gait = static_cast<int>(groundSpeed);
        s = gait == 1 ? WalkSpeed : gait == 2 ? TrotSpeed : gait == 3 ? RunSpeed : 0;
        if (!inStateTagged("Locomotion")) s = 0;
    }
    // A long stall counts as one second at most. With speed 10, input 0.5 and a frame of 0.02 s,
    // the step is 0.02 units.
    const Vector3 step = d * (std::min(dt, 1.0f) * k * s / kMoveDivisor);
    if (step != Vector3(0)) t.setPosition(t.position() + step);
}

void DragonAniController::cameraSteer(float dt) {
    if (!cameraMove) return;
    horizontal = turnAmount;
    vertical = forwardAmount;
    if ((!underWater && inStateTagged("Locomotion")) || inStateTagged("Fly")) {
        const float degrees = horizontal * kCameraSteer * dt;
        if (degrees != 0) transform().rotate(engine::vec3::up, degrees, engine::Transform::Space::Self);
    }
}

// Tilts the body by the shortest turn that brings its up onto the wanted one, so the heading is
// kept as far as possible. Each call covers a share of the tilt: a factor of 0.2 takes 30 degrees
// to about 24. At or below snapDegrees it finishes at once, and a negative limit means it always
// eases.
void DragonAniController::levelTo(const Vector3& up, float factor, float snapDegrees) {
    engine::Transform& t = transform();
    const engine::Rigidbody* rb = dragoRigidBody.get();
    const engine::Quaternion from = rb ? rb->rotation() : t.rotation();
    const engine::Quaternion target = math::fromToRotation(t.up(), up) * from;
    if (math::angle(t.up(), up) > snapDegrees)
        t.setRotation(math::lerp(t.rotation(), target, factor));
    else
        t.setRotation(target);
}

void DragonAniController::afterHipAndChestProbes() {
    const float dt = engine::Time::fixedDeltaTime();
    if (!fly && (!swim || underWater)) {
        if (fall || isJumping(0.7f, true)) {
            levelTo(engine::vec3::up, 10 * dt, -1);
        } else if (hit_Hip.collider && hit_Chest.collider) {
            // Only two real hits give a slope; a missed probe stores a zero point, and levelling
            // toward it would tip the dragon toward the world origin.
            const Vector3 along = math::normalized(hit_Chest.point - hit_Hip.point);
            // Builds the slope's normal from the line between hip and chest: along (0, 0, 1) gives
            // side (1, 0, 0) and normal (0, 1, 0). Probe points straight above one another give no
            // side, hence the zero test.
            const Vector3 side = math::normalized(math::cross(engine::vec3::up, along));
            const Vector3 normal = math::normalized(math::cross(along, side));
            if (normal != Vector3(0)) levelTo(normal, 10 * dt, 0.2f);
        }
    }
    // This is the exact opposite of the first condition, so one step never levels toward two
    // different directions.
    if (fly || (swim && !underWater)) levelTo(engine::vec3::up, (swim ? 8 : 10) * dt, 0.1f);
}

void DragonAniController::setConstraints(uint32_t flags) {
    if (engine::Rigidbody* rb = dragoRigidBody.get()) rb->setConstraints(flags);
}

void DragonAniController::setRootMotion(bool on) {
    if (engine::Animator* a = anim.get()) a->applyRootMotion = on;
}

void DragonAniController::onSwimEvent(SwimEvent e) {
    switch (e) {
        case SwimEvent::Started:
            // With the height frozen, gravity cannot sink the swimmer, and floatAtSurface sets the
            // height itself. The other events lift the freeze so the body can rise or sink again.
            setConstraints(engine::kFreezeRotation | engine::kFreezePositionY);
            break;
        case SwimEvent::GroundUnderChest:
            setConstraints(engine::kFreezeRotation);
            if (engine::Rigidbody* rb = dragoRigidBody.get()) rb->setUseGravity(true);
            break;
        case SwimEvent::DiveStarted:
            // FixedUpdate turns root motion back on in the step where underWater ends.
            setRootMotion(false);
            setConstraints(engine::kFreezeRotation);
            break;
        case SwimEvent::LeftWaterInJump:
            setConstraints(engine::kFreezeRotation);
            break;
    }
}

void DragonAniController::floatAtSurface(float dt) {
    engine::Rigidbody* rb = dragoRigidBody.get();
    if (isJumping()) {
        if (rb) rb->setUseGravity(false);
        setConstraints(engine::kFreezeRotation);
        return;
    }
    if (rb) rb->setUseGravity(true);
    engine::Transform& t = transform();
    Vector3 p = t.position();
    // Eases toward the floating height: a step of 0.02 s closes a tenth of the gap, so 1 moves to
    // 1.1 when the goal is 2.
    p.y = math::lerp(p.y, waterLine + waterlevel - dragoHeight, 5 * dt);
    t.setPosition(p);
}

void DragonAniController::underWaterMove(float dt) {
    if (!(vertical > 0 || upDown != 0)) return;
    // The stronger input wins, with climbing or diving worth half: upDown at -1 with shift gives
    // 0.5 * 3 = 1.5. The push is always forward, so the body's tilt decides whether it rises or
    // sinks.
    const float push = std::max(vertical, std::fabs(upDown) * 0.5f) * (shift ? 3.0f : 1.0f);
    engine::Transform& t = transform();
    t.setPosition(t.position() + t.forward() * (std::min(dt, 1.0f) * UnderSpeed * push));
}

void DragonAniController::holdInFlight() {
    engine::Rigidbody* rb = dragoRigidBody.get();
    // Acts only when fly changes. Writing gravity every step would override what the swimming code
    // sets.
    if (!rb || fly == gravityHeldOff_) return;
    gravityHeldOff_ = fly;
    rb->setUseGravity(!fly);
    if (fly) {
        // Take off from rest: what the fall had gathered would drag the climb down.
        engine::Vector3 v = rb->velocity();
        // A fall of -6 becomes 0, while an upward 3 is kept.
        v.y = std::max(v.y, 0.0f);
        rb->setVelocity(v);
    }
}

void DragonAniController::FixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    if (underWater) {
        if (engine::Rigidbody* rb = dragoRigidBody.get()) rb->setDrag(kUnderWaterDrag);
        DragonController::FixedUpdate();
        underWaterMove(dt);
        // The base step above may have ended the dive, so drag and root motion are restored in the
        // same step.
        if (!underWater) {
            setRootMotion(true);
            if (engine::Rigidbody* rb = dragoRigidBody.get()) rb->setDrag(0);
        }
        return;
    }
    DragonController::FixedUpdate();
    holdInFlight();
    // Comes after holdInFlight so that, while swimming, the gravity set here is the one that
    // stands.
    if (swim) floatAtSurface(dt);
}

ENGINE_REGISTER(DragonAniController, "DragonAniController") { t.base<DragonController>(); }

}  // namespace dragon
