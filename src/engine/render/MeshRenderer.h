#pragma once
// Draws one of the built-in unit meshes with a material. The front end draws every renderer that
// RenderWorld::renderers() lists; headless, the renderer still has bounds and visibility.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/FieldKinds.h"
#include "engine/render/Material.h"

namespace engine {

/// Unit meshes, centred on their origin: Cube 1×1×1; Sphere diameter 1; Capsule and Cylinder
/// diameter 1, height 2 along y; Plane 10×10 in xz facing +y; Quad 1×1 in xy facing -z;
/// Cone diameter 1, height 1, apex towards +y.
enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

inline constexpr std::array<std::string_view, 7> kPrimitiveMeshNames = {
    "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone"};
std::string_view meshName(PrimitiveMesh mesh);
/// Bounds of the unit mesh in its own space.
Bounds meshBounds(PrimitiveMesh mesh);

/// Written by name in data ("mesh": "Sphere"); a number is read as well.
template <>
struct FieldCodec<PrimitiveMesh> {
    static void read(const nlohmann::json& j, PrimitiveMesh& out, LoadContext& ctx);
    static nlohmann::json write(PrimitiveMesh v, SaveContext&);
};

class MeshRenderer final : public Component, public ColorTarget {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    // Kept for the data; nothing casts shadows yet.
    bool castShadows = true;
    bool receiveShadows = true;

    /// The material asset this renderer was given (null: it draws the default material).
    const std::shared_ptr<const Material>& sharedMaterial() const { return shared_; }
    /// Swaps the material; any copy made by material() is dropped.
    void setSharedMaterial(std::shared_ptr<const Material> m);
    /// This renderer's own copy of its material, made from the shared one on first use, so that
    /// changing it leaves every other renderer alone.
    Material& material();
    bool hasMaterialInstance() const { return instance_ != nullptr; }
    /// What is drawn: the own copy if there is one, else the shared material, else the default.
    const Material& renderMaterial() const;

    /// World box around the mesh as placed by the transform (rotation and scale included).
    Bounds bounds() const;
    /// Seen by at least one enabled camera at the last visibility check; a renderer whose object
    /// does not hear visibility is not checked, and is tested against the last check's cameras
    /// where it stands now.
    bool isVisible() const;

    // Colour tweens tint the renderer's own material copy.
    Color tweenColor() const override { return renderMaterial().color; }
    void setTweenColor(const Color& c) override { material().color = c; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    std::shared_ptr<const Material> shared_;
    std::shared_ptr<Material> instance_;
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = ~uint64_t(0);
    mutable PrimitiveMesh boundsMesh_ = PrimitiveMesh::Cube;
    ListSlot slot_;  // place in the render world's list
    bool visible_ = false;
    bool pendingInvisible_ = false;  // switched off while seen; told at the next check
};

}  // namespace engine
