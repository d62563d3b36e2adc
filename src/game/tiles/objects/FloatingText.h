#pragma once
// The "+N" label a mode shows where a pot or coin was; it goes once its animation played. Labels
// shown through Show() come from the tile pool when the scene has one and go back to it, so that
// a run full of pickups does not make and destroy an object for each.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace engine {
class Animator;
}

namespace Brix {

class FloatingText : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> animator;

    /// How long a label lives when its animator plays no clip.
    static constexpr float kLifetimeWithoutClip = 1.0f;

    /// Shows "+" and `amount` on `canvas` (may be null) at the screen point of `worldPosition` seen
    /// by the main camera. Returns the label, or null without a template.
    static engine::GameObject* Show(engine::Engine& engine, const engine::TemplateRef& tpl,
                                    engine::GameObject* canvas, engine::Vector3 worldPosition,
                                    std::string_view amount);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    /// The label's time is up: back to the pool it came from, else destroyed.
    void Finish();

private:
    /// The length of the animator's clip, or kLifetimeWithoutClip.
    float clipLength() const;

    bool fromPool_ = false;
    bool shownBefore_ = false;
    float lifetime_ = kLifetimeWithoutClip;
    engine::Quaternion localRotation_ = engine::identityRotation();
    engine::Vector3 localScale_{1};
};

}  // namespace Brix
