#pragma once
// A directional light: it shines along its object's forward direction.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Light final : public Component {
public:
    Color color = Color::white();
    float intensity = 1;

    /// World direction the light travels in.
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    ListSlot slot_;  // place in the render world's list
};

}  // namespace engine
