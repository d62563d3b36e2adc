#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::fromViewProjection(const Matrix4& m) {
    // Rows of the matrix (glm stores columns): each plane is row 3 plus or minus row 0, 1 or 2.
    auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // How far the box extends from its centre along n; the box is outside only when even its
        // furthest corner lies behind the plane.
        const float reach =
            std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
        if (glm::dot(n, box.center) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace engine
