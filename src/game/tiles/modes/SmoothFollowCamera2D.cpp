/*
 * Each Update reads the target's position, limits its x, adds the offset and moves the object one
 * damped step towards the result. The velocity member carries the motion from frame to frame, so
 * it must persist between calls. Without a target the object stays where it is.
 */
#include "game/tiles/modes/SmoothFollowCamera2D.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"

namespace Brix {

float SmoothFollowCamera2D::FollowedX(float x) const {
    // std::clamp needs a lower bound no greater than the upper one, so a maximum below the minimum
    // is raised to it: limits 5 and 2 hold x at 5.
    if (horizontalMinEnabled && horizontalMaxEnabled)
        return std::clamp(x, horizontalMin, std::max(horizontalMin, horizontalMax));
    if (horizontalMinEnabled) return std::max(x, horizontalMin);
    if (horizontalMaxEnabled) return std::min(x, horizontalMax);
    return x;
}

void SmoothFollowCamera2D::Update() {
    engine::GameObject* followed = target.get();
    if (!followed) return;
    const engine::Vector3 at = followed->transform().position();
    engine::Transform& self = transform();
    // The offset comes after the limit: a target x of 12 with a maximum of 10 and an offset of 1
    // gives 11.
    const engine::Vector3 goal(FollowedX(at.x) + targetOffset.x, self.position().y, at.z + targetOffset.z);
    self.setPosition(
        engine::math::smoothDamp(self.position(), goal, velocity, smoothTime, engine::Time::deltaTime()));
}

ENGINE_REGISTER(SmoothFollowCamera2D, "SmoothFollowCamera2D") {
    t.field("target", &SmoothFollowCamera2D::target);
    t.field("velocity", &SmoothFollowCamera2D::velocity);
    t.field("targetOffset", &SmoothFollowCamera2D::targetOffset);
    t.field("smoothTime", &SmoothFollowCamera2D::smoothTime);
    t.field("verticalMaxEnabled", &SmoothFollowCamera2D::verticalMaxEnabled);
    t.field("verticalMinEnabled", &SmoothFollowCamera2D::verticalMinEnabled);
    t.field("verticalMax", &SmoothFollowCamera2D::verticalMax);
    t.field("verticalMin", &SmoothFollowCamera2D::verticalMin);
    t.field("horizontalMaxEnabled", &SmoothFollowCamera2D::horizontalMaxEnabled);
    t.field("horizontalMinEnabled", &SmoothFollowCamera2D::horizontalMinEnabled);
    t.field("horizontalMax", &SmoothFollowCamera2D::horizontalMax);
    t.field("horizontalMin", &SmoothFollowCamera2D::horizontalMin);
}

}  // namespace Brix
