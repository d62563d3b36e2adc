/*
 * Builds the primitive meshes from three generators that append to one MeshData: quad for flat
 * faces, lathe for surfaces of revolution and disc for end caps. Each generator offsets its
 * indices by the vertex count it finds on entry, so calls can be chained on the same mesh.
 * buildPrimitive picks the shape and then corrects the winding from the normals, so a generator
 * may emit triangles in either order but has to supply outward normals. Indices are 16-bit, which
 * limits a mesh to 65,536 vertices.
 */
#include "platform/sdl/Primitives.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace platform {
namespace {

using engine::math::kPi;

// c is the centre and u and v are half-edges, so the sides are twice their length. Faces share no
// vertices, which keeps each normal flat: the cube ends up with 24 vertices and 36 indices.
void quad(MeshData& m, glm::vec3 c, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    const glm::vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    for (const auto& p : corners) m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    quad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    quad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    quad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    quad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

// A surface of revolution around y: `profile` gives (radius, y, normal radial part, normal y)
// for each ring, from bottom to top.
struct Ring {
    float radius, y, nr, ny;
};

// Each ring gets segments + 1 vertices, the last on top of the first, so the strips below can use
// s + 1 without wrapping round. The sphere's 11 rings of 19 make 209 vertices.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a), cz = std::sin(a);
            m.vertices.push_back({r.radius * cx, r.y, r.radius * cz, r.nr * cx, r.ny, r.nr * cz});
        }
    }
    const int stride = segments + 1;
    // Written as i + 1 < size because size() - 1 would wrap to a huge value for an empty list.
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            // a and b are the same column on neighbouring rings. With base 0 and a stride of 19,
            // the first cell gives the triangles (0, 19, 1) and (1, 19, 20).
            const auto a = static_cast<uint16_t>(base + i * stride + s);
            const auto b = static_cast<uint16_t>(a + stride);
            m.indices.insert(m.indices.end(),
                             {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b,
                              static_cast<uint16_t>(b + 1)});
        }
    }
}

// A fan with its own rim vertices: the side's rim can't be reused because its normals point
// outwards, not along y.
void disc(MeshData& m, float y, float radius, float ny, int segments) {
    const auto centre = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({0, y, 0, 0, ny, 0});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a), 0, ny, 0});
    }
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {centre, static_cast<uint16_t>(centre + 1 + s),
                                           static_cast<uint16_t>(centre + 2 + s)});
}

// Half-sphere rings (cap) centred at cy, from the equator towards `dir` (+1 up, -1 down).
std::vector<Ring> hemisphere(float cy, float radius, float dir, int steps) {
    std::vector<Ring> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps) * (kPi / 2);
        out.push_back(
            {radius * std::cos(t), cy + dir * radius * std::sin(t), std::cos(t), dir * std::sin(t)});
    }
    return out;
}

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings;
    // Software rasterisers shade vertices on one thread: keep the round meshes light.
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        const float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    lathe(m, rings, 18);
    return m;
}

MeshData capsule() {
    MeshData m;
    auto bottom = hemisphere(-0.5f, 0.5f, -1, 5);
    // hemisphere starts at the equator, so the bottom half is reversed to run from pole to
    // equator. The two equators, at y -0.5 and 0.5, then become neighbouring rings, and the strip
    // between them is the straight side.
    std::vector<Ring> rings(bottom.rbegin(), bottom.rend());
    auto top = hemisphere(0.5f, 0.5f, 1, 5);
    rings.insert(rings.end(), top.begin(), top.end());
    lathe(m, rings, 18);
    return m;
}

MeshData cylinder() {
    MeshData m;
    lathe(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 18);
    disc(m, 1, 0.5f, 1, 18);
    disc(m, -1, 0.5f, -1, 18);
    return m;
}

MeshData cone() {
    MeshData m;
    // Side normal of a cone 1 high with radius 0.5: radial 1, y 0.5, normalised.
    const float len = std::sqrt(1.25f);
    // The tip is a full ring of radius 0, so each column keeps its own slanted normal there; one
    // triangle of each cell collapses to no area.
    lathe(m, {{0.5f, -0.5f, 1 / len, 0.5f / len}, {0.0f, 0.5f, 1 / len, 0.5f / len}}, 18);
    disc(m, -0.5f, 0.5f, -1, 18);
    return m;
}

MeshData buildUnoriented(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return cube();
        case PrimitiveMesh::Sphere:
            return sphere();
        case PrimitiveMesh::Capsule:
            return capsule();
        case PrimitiveMesh::Cylinder:
            return cylinder();
        case PrimitiveMesh::Cone:
            return cone();
        case PrimitiveMesh::Plane: {
            MeshData m;
            // Half-edges of 5 give the 10 x 10 plane.
            quad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
            return m;
        }
        case PrimitiveMesh::Quad: {
            MeshData m;
            quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            return m;
        }
        case PrimitiveMesh::Count:
            break;
    }
    // Reached for Count or a value outside the enum, so the caller still gets a drawable mesh.
    return cube();
}

// Every triangle turns the same way seen from outside (its corners' cross product points along
// its normals), so one face-culling rule fits every mesh.
void orientOutwards(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        const glm::vec3 pa(a.px, a.py, a.pz), pb(b.px, b.py, b.pz), pc(c.px, c.py, c.pz);
        const glm::vec3 n(a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz);
        // For the cube's top face the first three corners give a cross product of (0, -1, 0)
        // against summed normals of (0, 3, 0). The dot product is -3, so two indices are swapped.
        // A collapsed triangle gives 0 and stays as it is.
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

}  // namespace

MeshData buildPrimitive(PrimitiveMesh mesh) {
    MeshData m = buildUnoriented(mesh);
    orientOutwards(m);
    return m;
}

}  // namespace platform
