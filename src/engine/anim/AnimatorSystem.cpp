#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
// Made before the first frame: an animator first enabled from inside another system's step (a
// spawn in a contact callback) must not add a system while the engine walks its list of them.
[[maybe_unused]] const bool registered = [] {
    Engine::addStartupHook([](Engine& e) { e.system<AnimatorSystem>(); });
    return true;
}();
}  // namespace

template <class T>
void AnimatorSystem::compact(std::vector<T*>& list) {
    size_t n = 0;
    for (T* a : list)
        if (a) {
            a->systemSlot_ = static_cast<int>(n);
            list[n++] = a;
        }
    list.resize(n);
}

void AnimatorSystem::lateTick(float deltaTime) {
    const TimeState& t = engine_.time();
    // Unscaled animators ignore the time scale but not the cap on a long frame.
    const float unscaled = std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
    ticking_ = true;
    // Index loops: an update may add animators (an event that spawns an object) or remove them.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    for (size_t i = 0; i < legacy_.size(); ++i)
        if (LegacyAnimation* a = legacy_[i]) a->update(deltaTime);
    ticking_ = false;
    compact(animators_);
    compact(legacy_);
}

void AnimatorSystem::add(Animator& a) {
    if (a.systemSlot_ >= 0) return;
    a.systemSlot_ = static_cast<int>(animators_.size());
    animators_.push_back(&a);
}

void AnimatorSystem::remove(Animator& a) {
    if (a.systemSlot_ < 0) return;
    animators_[a.systemSlot_] = nullptr;
    a.systemSlot_ = -1;
    if (!ticking_) compact(animators_);
}

void AnimatorSystem::add(LegacyAnimation& a) {
    if (a.systemSlot_ >= 0) return;
    a.systemSlot_ = static_cast<int>(legacy_.size());
    legacy_.push_back(&a);
}

void AnimatorSystem::remove(LegacyAnimation& a) {
    if (a.systemSlot_ < 0) return;
    legacy_[a.systemSlot_] = nullptr;
    a.systemSlot_ = -1;
    if (!ticking_) compact(legacy_);
}

size_t AnimatorSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace engine
