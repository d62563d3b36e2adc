#pragma once
// The six planes of a camera's view volume, for testing world boxes against it.
#include <array>

#include "engine/math/Vector.h"

namespace engine {

struct Frustum {
    /// (normal, offset) with the normal pointing inwards: inside where dot(n, p) + offset >= 0.
    /// Order: left, right, bottom, top, near, far.
    std::array<Vector4, 6> planes{};

    /// Planes of a view-projection matrix whose clip space keeps -w <= x, y, z <= w.
    static Frustum fromViewProjection(const Matrix4& m);
    /// True when the box touches or lies inside the volume (a box near a corner may pass).
    bool intersects(const Bounds& box) const;
};

}  // namespace engine
