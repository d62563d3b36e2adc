#include "game/common/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/common/ReduceMotion.h"

namespace game {
namespace {
CameraShake* g_running = nullptr;
}

void CameraShake::Shake(float strength, float seconds) {
    if (g_running) g_running->start(strength, seconds);
}

void CameraShake::start(float s, float length) {
    if (ReduceMotion::enabled() || !(s > 0) || !(length > 0)) return;
    // A second hit during a shake keeps the stronger of the two and restarts its fall.
    const float now = left_ > 0 ? amplitude_ * left_ / length_ : 0;
    amplitude_ = std::max(s, now);
    length_ = left_ = length;
}

void CameraShake::OnEnable() { g_running = this; }

void CameraShake::OnDisable() {
    apply(engine::Vector3(0));
    left_ = 0;
    if (g_running == this) g_running = nullptr;
}

void CameraShake::apply(const engine::Vector3& offset) {
    offset_ = offset;
    engine::Camera* camera = engine::Camera::main();
    if (engine::Camera* old = shaken_.get(); old && old != camera) old->viewOffset = engine::Vector3(0);
    shaken_ = camera;
    if (camera) camera->viewOffset = offset;
}

void CameraShake::LateUpdate() {
    if (left_ <= 0) {
        if (offset_ != engine::Vector3(0)) apply(engine::Vector3(0));
        return;
    }
    // Real time: a shake that starts as the game pauses still settles.
    const float dt = engine::Time::unscaledDeltaTime();
    left_ = std::max(0.0f, left_ - dt);
    phase_ += dt;
    const float fall = left_ / length_;
    const float a = amplitude_ * fall * fall;
    // Sums of unrelated sines: a shake that reads as random but leaves the game's random numbers
    // alone, so a replay or a test plays the same with or without it.
    const float x = std::sin(phase_ * 71.0f) * 0.6f + std::sin(phase_ * 113.0f + 1.7f) * 0.4f;
    const float y = std::sin(phase_ * 89.0f + 0.5f) * 0.6f + std::sin(phase_ * 131.0f + 2.9f) * 0.4f;
    apply(ReduceMotion::enabled() ? engine::Vector3(0) : engine::Vector3(x * a, y * a, 0));
}

ENGINE_REGISTER(CameraShake, "CameraShake") {}

}  // namespace game
