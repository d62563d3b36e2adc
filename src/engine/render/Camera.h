#pragma once
// A view into the scene: perspective or orthographic, drawn into a part of the screen.
//
// Spaces. Camera space has +x right, +y up and +z forward (left-handed, like the world).
// Viewport points run 0..1 across the camera's own rect, from its lower left corner; screen points
// are pixels from the lower left corner of the screen (engine::Screen). In both, z is the distance
// in front of the camera along its forward direction.
//
// Matrices. worldToCameraMatrix() maps world to camera space (position and rotation of the object;
// its scale is ignored). projectionMatrix() maps camera space to OpenGL clip space: after the
// divide by w, x and y run -1..1 across the viewport and z runs -1 at the near plane to 1 at the
// far plane; w is the camera-space z for a perspective camera. The GL front end can use
// projectionMatrix() * worldToCameraMatrix() as it is.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/Layers.h"
#include "engine/render/Frustum.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

inline constexpr std::array<std::string_view, 4> kClearFlagNames = {"Skybox", "SolidColor", "Depth",
                                                                    "Nothing"};

template <>
struct FieldCodec<CameraClearFlags> {
    static void read(const nlohmann::json& j, CameraClearFlags& out, LoadContext& ctx);
    static nlohmann::json write(CameraClearFlags v, SaveContext&);
};

class Camera final : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Draw order: cameras with a higher depth draw later, on top.
    float depth = 0;
    /// Part of the screen drawn into, 0..1 from the lower left.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    LayerMask cullingMask{Layers::kAll};
    /// The UI camera: it draws the canvases, in its depth order among the cameras, and its view is
    /// the screen in pixels (orthographic, unrotated, centred on its rect; the object's z stays),
    /// so its world points are the canvas's world positions and screen↔world maps the canvas.
    bool drawsCanvas = false;
    /// Moves the drawn view along the camera's own axes without moving its object (a camera shake):
    /// what places the object (a follow) never sees it, and neither do visibility, screen points and
    /// rays, so play goes the same with or without a shake. Not saved; a UI camera ignores it.
    Vector3 viewOffset{0};

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// Every enabled camera, lowest depth first.
    static const std::vector<Camera*>& allCameras();

    /// The rect in pixels (clamped to the screen).
    Rect pixelRect() const;
    /// Width over height of the pixel rect.
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;
    /// The view the front end draws with: worldToCameraMatrix() moved by viewOffset.
    Matrix4 drawnViewMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::fromViewProjection(viewProjectionMatrix()); }

    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    /// From the near plane through the point (z is ignored); the direction has unit length.
    Ray viewportPointToRay(const Vector3& viewport) const;
    Ray screenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    /// Half the view's width and height at one unit of distance (perspective) or in world units
    /// (orthographic).
    Vector2 halfExtent() const;
    bool isOrthographic() const { return orthographic || drawsCanvas; }
    /// Where the view stands and how it turns: the object's, or the screen's for a UI camera.
    Vector3 viewPosition() const;
    Quaternion viewRotation() const;
    ListSlot slot_;  // place in the render world's list
};

}  // namespace engine
