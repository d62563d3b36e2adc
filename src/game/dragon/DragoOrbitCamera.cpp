/*
 * Holds the view as two angles, yaw and pitch, and rebuilds the camera's position from them every
 * frame. Drag and stick both add to the angles first, even when there is no target. The position
 * is then worked out from the target, shortened by obstacles, and the facing comes last because it
 * depends on the final position.
 */
#include "game/dragon/DragoOrbitCamera.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControl.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"

namespace dragon {
namespace {

namespace math = engine::math;

// Without an input system nothing counts as a control, so a drag may start anywhere.
bool onControl(const engine::Vector2& at) {
    engine::InputSystem* in = engine::InputSystem::current();
    if (!in) return false;
    for (engine::TouchControl* c : in->touchControls())
        if (c && c->pixelRect().contains(at)) return true;
    return false;
}

}  // namespace

void DragoOrbitCamera::followDrag() {
    for (const engine::Touch& t : engine::Input::touches()) {
        // A finger is taken only at its first touch and while no other is held. One that began on
        // a control therefore never turns the camera, even after sliding off it.
        if (t.phase == engine::TouchPhase::Began && finger_ < 0 && !onControl(t.position))
            finger_ = t.fingerId;
        if (t.fingerId != finger_) continue;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
            finger_ = -1;
            continue;
        }
        // At 0.25 degrees per pixel, a 40 pixel drag turns 10 degrees. No frame time is needed, as
        // the pixels already measure the movement.
        yaw += t.deltaPosition.x * sensitivity;
        pitch = std::clamp(pitch - t.deltaPosition.y * sensitivity, minPitch, maxPitch);
    }
}

void DragoOrbitCamera::followStick() {
    const engine::InputSystem* in = engine::InputSystem::current();
    if (!in) return;
    const engine::Vector2 s = in->state().rightStick;
    const float dt = engine::Time::deltaTime();
    // A stick is a rate, so it is scaled by time: half a push for half a second at 120 turns 30
    // degrees.
    yaw += s.x * stickSpeed * dt;
    pitch = std::clamp(pitch - s.y * stickSpeed * dt, minPitch, maxPitch);
}

void DragoOrbitCamera::LateUpdate() {
    followDrag();
    followStick();
    const engine::Transform* t = target.get();
    if (!t) return;
    const engine::Vector3 focus = t->position() + engine::vec3::up * lookHeight;
    const engine::Quaternion orbit = math::euler(pitch, yaw, 0);
    // Points from the focus to the camera. A positive pitch raises the camera above the target.
    const engine::Vector3 back = orbit * -engine::vec3::forward;
    float reach = distance;
    engine::RaycastHit hit;
    if (obstacles.value != 0 && engine::Physics::raycast(focus, back, hit, distance, obstacles.value))
        reach = std::max(0.5f, hit.distance - 0.3f);
    engine::Transform& self = transform();
    self.setPosition(focus + back * reach);
    // Looking from the focus itself has no direction: keep the facing.
    const engine::Vector3 look = focus - self.position();
    if (math::sqrMagnitude(look) > 1e-8f) self.setRotation(math::lookRotation(math::normalized(look)));
}

ENGINE_REGISTER(DragoOrbitCamera, "DragoOrbitCamera") {
    t.field("target", &DragoOrbitCamera::target);
    t.field("distance", &DragoOrbitCamera::distance);
    t.field("lookHeight", &DragoOrbitCamera::lookHeight);
    t.field("sensitivity", &DragoOrbitCamera::sensitivity);
    t.field("stickSpeed", &DragoOrbitCamera::stickSpeed);
    t.field("minPitch", &DragoOrbitCamera::minPitch);
    t.field("maxPitch", &DragoOrbitCamera::maxPitch);
    t.field("yaw", &DragoOrbitCamera::yaw);
    t.field("pitch", &DragoOrbitCamera::pitch);
    t.field("obstacles", &DragoOrbitCamera::obstacles);
}

}  // namespace dragon
