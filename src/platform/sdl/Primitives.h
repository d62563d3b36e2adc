#pragma once
// The primitive meshes as CPU-side vertex lists. The GL side only ever uploads these, so after a
// lost context every buffer can be rebuilt from here.
#include <cstdint>
#include <vector>

#include "platform/sdl/RenderFrame.h"

namespace platform {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

/// Unit sizes: cube 1, sphere diameter 1, capsule and cylinder 2 high with radius 0.5 (along y),
/// plane 10 x 10 in x/z facing +y, quad 1 x 1 in x/y facing -z, cone 1 high with base radius 0.5.
MeshData buildPrimitive(PrimitiveMesh mesh);

}  // namespace platform
