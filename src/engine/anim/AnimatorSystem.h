#pragma once
// Advances every enabled animator and legacy clip player once a frame, after delayed calls,
// routines and tweens (so a tween's completion callback can set a parameter that takes effect
// in the same frame) and before LateUpdate (so behaviours see this frame's pose).
#include <cstddef>
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/core/System.h"

namespace engine {

class Animator;
class Engine;
class LegacyAnimation;

class AnimatorSystem final : public System {
public:
    /// Above the tween system's order, below visibility and drawing.
    static constexpr int kOrder = 500;

    explicit AnimatorSystem(Engine& engine);
    int order() const override { return kOrder; }
    void lateTick(float deltaTime) override;

    void add(Animator& a);
    void remove(Animator& a);
    void add(LegacyAnimation& a);
    void remove(LegacyAnimation& a);

private:
    Engine& engine_;
    SlotList<Animator> animators_;  // null: removed since the last tick, dropped after the next
    SlotList<LegacyAnimation> legacy_;
};

}  // namespace engine
