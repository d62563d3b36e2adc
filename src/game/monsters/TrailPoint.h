#pragma once
// A point that walks where its target was `Delay` seconds ago: what the quick scenes' pursuer
// chases, so that it catches the dragon only when the dragon stops or turns back, instead of
// sitting on it from the moment it appears.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace dragon {

class TrailPoint : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> Target;
    /// Seconds behind the target.
    float Delay = 1.5f;
    /// Added to the remembered position (keeps a flying pursuer above the ground).
    engine::Vector3 Offset{0};

    void Start() override;
    void FixedUpdate() override;

private:
    std::vector<engine::Vector3> trail_;  // one position per physics step, a ring
    size_t next_ = 0;
};

}  // namespace dragon
