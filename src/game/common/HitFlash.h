#pragma once
// Flashes a model for a moment when it is hit: every mesh of the object and its children takes the
// flash colour, then gets its own colour back. Blob shadows keep theirs. Reduce motion turns it off
// (the damage flicker still shows the hit).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class HitFlash : public engine::Behaviour {
public:
    engine::Color flashColor{1, 1, 1, 1};
    float seconds = 0.1f;

    void Flash();
    bool flashing() const { return left_ > 0; }

    void Update() override;
    void OnDisable() override;

private:
    void restore();

    std::vector<engine::MeshRenderer*> found_;  // kept: a hit allocates nothing once it has grown

    struct Saved {
        engine::Handle<engine::MeshRenderer> renderer;
        engine::Color color;
    };
    std::vector<Saved> saved_;
    float left_ = 0;
};

}  // namespace game
