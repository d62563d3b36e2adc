#pragma once
// The "+N" label a mode shows where a pot or coin was; it removes itself once its animation played.
#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
}

namespace Brix {

class FloatingText : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> animator;

    /// How long a label lives when its animator plays no clip.
    static constexpr float kLifetimeWithoutClip = 1.0f;

    void Start() override;
};

}  // namespace Brix
