#pragma once
// A soft dark disc on the ground under a character, monster or pickup, so a player reads how high it
// is over a platform. It sits on a child object of flat transparent discs (a dark core and a wider
// faint rim read as a soft edge); each frame its parent has moved it casts down from the parent and
// lies where the cast meets the ground, smaller and fainter the higher the parent is, and hides over
// a pit or beyond maxHeight. The discs' materials give the opacity on the ground. The ground does not
// move under a parent that stands still, so a still parent's shadow is not cast again.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class BlobShadow : public engine::Behaviour {
public:
    /// Width of the disc with the parent on the ground, in the parent's units: a bigger variant, or a
    /// pickup that shrinks as it is taken, takes its shadow with it.
    float size = 1;
    /// Heights above the ground at which the disc is gone.
    float maxHeight = 6;
    /// The cast starts this far above the parent's origin (feet at the origin still find the ground).
    float castFrom = 0.3f;
    /// How far the parent's origin is above its feet (a body's centre), in the parent's units: that
    /// height counts as ground.
    float footHeight = 0;
    /// Above the ground, so the disc does not flicker into it.
    float lift = 0.03f;
    engine::LayerMask groundMask{1u << 8};

    void Start() override;
    void LateUpdate() override;

    /// How far the parent stands above the ground (maxHeight over a pit).
    float height() const { return height_; }

private:
    void place();

    struct Disc {
        engine::Handle<engine::MeshRenderer> renderer;
        float opacity;
    };
    std::vector<Disc> discs_;
    float height_ = 0;
    uint64_t placedAt_ = 0;  // the parent's transform version the shadow was last placed for
    bool placed_ = false;
};

}  // namespace game
