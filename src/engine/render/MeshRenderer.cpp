/*
 * Gives a mesh renderer its material, its world box and its place in the RenderWorld. There are
 * two material slots, the shared asset and an optional private copy, and the copy wins for drawing
 * and for saving. Enabling and disabling sign the renderer in and out of the RenderWorld, whose
 * check after LateUpdate calls bounds() and keeps visible_ up to date.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

std::string_view meshName(PrimitiveMesh mesh) { return detail::enumName(mesh, kPrimitiveMeshNames); }

Bounds meshBounds(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
            // The second vector holds half-extents, so a height of 2 is written as 1.
            return {Vector3(0), Vector3(0.5f, 1.0f, 0.5f)};
        case PrimitiveMesh::Plane:
            return {Vector3(0), Vector3(5.0f, 0.0f, 5.0f)};
        case PrimitiveMesh::Quad:
            return {Vector3(0), Vector3(0.5f, 0.5f, 0.0f)};
        // Cube, Sphere and Cone all fit a box with sides of 1.
        default:
            return {Vector3(0), Vector3(0.5f)};
    }
}

void FieldCodec<PrimitiveMesh>::read(const nlohmann::json& j, PrimitiveMesh& out, LoadContext& ctx) {
    detail::readNamedEnum(j, out, kPrimitiveMeshNames, ctx);
}
nlohmann::json FieldCodec<PrimitiveMesh>::write(PrimitiveMesh v, SaveContext&) {
    return std::string(meshName(v));
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<const Material> m) {
    shared_ = std::move(m);
    // This destroys the private copy along with any tint on it, even if the same material is set
    // again. A reference obtained earlier from material() dangles afterwards.
    instance_.reset();
}

Material& MeshRenderer::material() {
    if (!instance_) {
        // The copy is a snapshot: later calls return it unchanged, and it no longer follows the
        // shared material.
        instance_ = std::make_shared<Material>(shared_ ? *shared_ : *Material::defaultMaterial());
        instance_->name += " (Instance)";
    }
    return *instance_;
}

const Material& MeshRenderer::renderMaterial() const {
    if (instance_) return *instance_;
    if (shared_) return *shared_;
    return *Material::defaultMaterial();
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    // The mesh is compared as well because it is a public field that can change without a new
    // transform version.
    if (t.version() == boundsVersion_ && mesh == boundsMesh_) return bounds_;
    // The box of a transformed box: centre moves with the matrix, each half-extent spreads over
    // the world axes by the absolute values of the matrix columns.
    const Matrix4& m = t.localToWorldMatrix();
    const Bounds local = meshBounds(mesh);
    const Vector3 c = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 e(0);
    for (int axis = 0; axis < 3; ++axis) {
        // Without the absolute values, opposite signs would cancel and shrink the box. A unit cube
        // turned 45 degrees about y gets half-extents of about (0.707, 0.5, 0.707).
        const Vector3 col = glm::abs(Vector3(m[axis]));
        e += col * local.extents[axis];
    }
    bounds_ = {c, e};
    boundsVersion_ = t.version();
    boundsMesh_ = mesh;
    return bounds_;
}

bool MeshRenderer::isVisible() const {
    // The stored flag is kept only for objects that hear visibility. Others are tested now against
    // the cameras of the last check, so before the first check the answer is false.
    if (gameObject().hearsVisibility()) return visible_;
    return engine().system<RenderWorld>().inViewOfLastCheck(*this);
}

void MeshRenderer::OnEnable() { engine().system<RenderWorld>().add(*this); }
void MeshRenderer::OnDisable() { engine().system<RenderWorld>().remove(*this); }

ENGINE_REGISTER(MeshRenderer, "MeshRenderer") {
    t.field("mesh", &MeshRenderer::mesh);
    // A renderer's own copy is what a copy of the live object should look like, so it is written
    // in place of the shared material.
    t.property<std::shared_ptr<const Material>>(
        "material",
        [](const MeshRenderer& r) {
            // The value handed out is a fresh copy, so later changes through material() do not
            // reach it. Read back, it lands in the shared slot and the new renderer starts without
            // a private copy.
            return r.hasMaterialInstance() ? std::make_shared<const Material>(r.renderMaterial())
                                           : r.sharedMaterial();
        },
        [](MeshRenderer& r, std::shared_ptr<const Material> m) { r.setSharedMaterial(std::move(m)); });
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace engine
