/*
 * Turns a camera's settings and transform into view and projection matrices, and converts points
 * between world, viewport (0 to 1) and screen pixels. The conversions build on pixelRect,
 * halfExtent, viewPosition and viewRotation, so the special case of a camera that draws the canvas
 * is handled there and carries through to the rest. Screen conversions go by way of the viewport.
 * Cameras join the RenderWorld while enabled, and the static lookups read from the current one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/NamedEnum.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

// Flags are stored by name; read and write share one name table, so both directions must agree on
// it.
void FieldCodec<CameraClearFlags>::read(const nlohmann::json& j, CameraClearFlags& out, LoadContext& ctx) {
    detail::readNamedEnum(j, out, kClearFlagNames, ctx);
}
nlohmann::json FieldCodec<CameraClearFlags>::write(CameraClearFlags v, SaveContext&) {
    return std::string(detail::enumName(v, kClearFlagNames));
}

Camera* Camera::main() {
    RenderWorld* w = RenderWorld::current();
    return w ? w->mainCamera() : nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // The result is a reference, so the empty list must outlive the call when there is no current
    // world.
    static const std::vector<Camera*> none;
    RenderWorld* w = RenderWorld::current();
    return w ? w->camerasByDepth() : none;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Clamps the edges, not the width, so a rect partly off screen is cut: x -0.25 and width 0.5
    // leave 0 to 0.25, or 200 pixels of 800.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    const Rect px = pixelRect();
    // An empty rect gives 1, which keeps the division and the projection finite.
    return px.width > 0 && px.height > 0 ? px.width / px.height : 1.0f;
}

Vector2 Camera::halfExtent() const {
    if (drawsCanvas) {
        const Rect px = pixelRect();
        // One world unit per pixel; the minimum of 1 keeps later divisions by the extent away from
        // zero.
        return {std::max(px.width, 1.0f) * 0.5f, std::max(px.height, 1.0f) * 0.5f};
    }
    const float a = aspect();
    if (orthographic) return {orthographicSize * a, orthographicSize};
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // For perspective this is the half size at distance 1, to be scaled by depth: a 90 degree
    // field of view and aspect 2 give {2, 1}.
    return {t * a, t};
}

Vector3 Camera::viewPosition() const {
    if (!drawsCanvas) return transform().position();
    const Rect px = pixelRect();
    // Centres the eye on the rect so that world x and y equal screen pixels: an 800 by 600 rect at
    // the origin puts it at (400, 300).
    return {px.x + px.width * 0.5f, px.y + px.height * 0.5f, transform().position().z};
}

Quaternion Camera::viewRotation() const {
    return drawsCanvas ? Quaternion(1, 0, 0, 0) : transform().rotation();
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's pose: move the eye to the origin, then undo the rotation, whose
    // conjugate is its inverse at unit length. The transform's scale plays no part.
    return glm::mat4_cast(glm::conjugate(viewRotation())) * glm::translate(Matrix4(1.0f), -viewPosition());
}

Matrix4 Camera::drawnViewMatrix() const {
    if (drawsCanvas) return worldToCameraMatrix();
    // The offset is applied in view space, after the rotation. The point and ray conversions do
    // not include it.
    return glm::translate(Matrix4(1.0f), -viewOffset) * worldToCameraMatrix();
}

Matrix4 Camera::projectionMatrix() const {
    if (isOrthographic()) {
        const Vector2 he = halfExtent();
        // Left-handed with depth from -1 to 1; the perspective case below uses the same
        // convention.
        return glm::orthoLH_NO(-he.x, he.x, -he.y, he.y, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    const Vector3 v = glm::conjugate(viewRotation()) * (world - viewPosition());
    const Vector2 he = halfExtent();
    Vector2 ndc;
    if (isOrthographic()) {
        ndc = {v.x / he.x, v.y / he.y};
    } else {
        // A point in the camera's own plane has no projection; keep the result finite.
        const float w = std::abs(v.z) < 1e-7f ? std::copysign(1e-7f, v.z) : v.z;
        ndc = {v.x / (w * he.x), v.y / (w * he.y)};
    }
    // z is the distance along the view direction, not a normalized depth, so viewportToWorldPoint
    // can reverse the result. With extent {1, 1}, a perspective view point (1, 0, 2) gives (0.75,
    // 0.5, 2).
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, v.z};
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 he = halfExtent();
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, z = viewport.z;
    // In perspective the offsets grow with z, so at z = 0 every viewport point lands on the eye.
    const Vector3 local =
        isOrthographic() ? Vector3(nx * he.x, ny * he.y, z) : Vector3(nx * he.x * z, ny * he.y * z, z);
    return viewPosition() + viewRotation() * local;
}

Vector3 Camera::viewportToScreenPoint(const Vector3& viewport) const {
    const Rect px = pixelRect();
    return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vector3 Camera::screenToViewportPoint(const Vector3& screen) const {
    const Rect px = pixelRect();
    // An axis without size maps to 0 instead of dividing by zero.
    return {px.width > 0 ? (screen.x - px.x) / px.width : 0.0f,
            px.height > 0 ? (screen.y - px.y) / px.height : 0.0f, screen.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const Vector3& viewport) const {
    const Vector2 he = halfExtent();
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    const Vector3 eye = viewPosition();
    const Quaternion rot = viewRotation();
    if (isOrthographic())
        return {eye + rot * Vector3(nx * he.x, ny * he.y, nearClipPlane), rot * vec3::forward};
    // With z at 1, scaling by the near distance puts the origin on the near plane. The direction
    // is normalized separately, and the input's z is not used.
    const Vector3 through(nx * he.x, ny * he.y, 1.0f);
    return {eye + rot * (through * nearClipPlane), glm::normalize(rot * through)};
}

Ray Camera::screenPointToRay(const Vector3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

// Enable and disable must stay paired, as the world lists this camera in between.
void Camera::OnEnable() { engine().system<RenderWorld>().add(*this); }
void Camera::OnDisable() { engine().system<RenderWorld>().remove(*this); }

// These bind straight to the members, so loaded values arrive unclamped; pixelRect does its own
// clamping when it reads rect.
ENGINE_REGISTER(Camera, "Camera") {
    t.field("orthographic", &Camera::orthographic);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
    t.field("rect", &Camera::rect);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("drawsCanvas", &Camera::drawsCanvas);
}

}  // namespace engine
