#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Engine.h"

namespace engine {
// Made before the first frame: an animator first enabled from inside another system's step (a
// spawn in a contact callback) must not add a system while the engine walks its list of them.
void addAnimatorSystemAtStart() {
    Engine::addStartupHook([](Engine& e) { e.system<AnimatorSystem>(); });
}

AnimatorSystem::AnimatorSystem(Engine& engine)
    : engine_(engine), animators_(&Animator::systemSlot_), legacy_(&LegacyAnimation::systemSlot_) {}

void AnimatorSystem::lateTick(float deltaTime) {
    const TimeState& t = engine_.time();
    // Unscaled animators ignore the time scale but not the cap on a long frame.
    const float unscaled = std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
    // Index loops: an update may add animators (an event that spawns an object) or remove them.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i])
            a->update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    for (size_t i = 0; i < legacy_.size(); ++i)
        if (LegacyAnimation* a = legacy_[i]) a->update(deltaTime);
    // Holes left by removals (during this tick or since the last) go now, in one pass.
    animators_.compact();
    legacy_.compact();
}

void AnimatorSystem::add(Animator& a) { animators_.add(a); }

void AnimatorSystem::remove(Animator& a) { animators_.remove(a); }

void AnimatorSystem::add(LegacyAnimation& a) { legacy_.add(a); }

void AnimatorSystem::remove(LegacyAnimation& a) { legacy_.remove(a); }

}  // namespace engine
