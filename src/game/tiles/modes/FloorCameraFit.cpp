#include "game/tiles/modes/FloorCameraFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"

namespace Brix {

using engine::Vector3;

void FloorCameraFit::begin() {
    if (engine::Camera* cam = engine::Camera::main()) initialCameraPosition = cam->transform().position();
    // The x margins are given for a 4:3 screen; a narrower screen needs them wider.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w > 0 && h > 0) {
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        camPadXMax *= widthToHeightRatio / aspect;
        camPadXMin *= widthToHeightRatio / aspect;
    }
}

void FloorCameraFit::fitCamera(const Vector3& p, float target, int coordinate, const Vector3& axis) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const Vector3 q = t.position();
    const float c0 = cam->worldToViewportPoint(p)[coordinate];
    t.setPosition(q + axis);
    const float c1 = cam->worldToViewportPoint(p)[coordinate];
    t.setPosition(q);
    // A camera whose view does not shift along this axis cannot be fitted along it.
    if (std::fabs(c1 - c0) < 1e-6f) return;
    t.setPosition(q + axis * ((target - c0) / (c1 - c0)));
}

void FloorCameraFit::SetupCamera(engine::Transform& container, float floorCells, bool keepInPlace) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    floorOverflowsCameraBounds = false;
    xMax = yMax = -3.4028235e38f;
    xMin = yMin = 3.4028235e38f;
    const Vector3 d = container.position();
    container.setPosition(Vector3(0));
    engine::Transform& camera = cam->transform();
    const Vector3 e = camera.position();
    camera.setPosition(initialCameraPosition + Vector3(0, 0, floorCells * 0.5f * PatternSettings::tiledSize));
    for (LevelTiles* tile : container.gameObject().getComponentsInChildren<LevelTiles>(false)) {
        const Vector3 pos = tile->transform().position();
        const Vector3 v = cam->worldToViewportPoint(pos);
        if (v.x > xMax) xMax = v.x, xMaxPosition = pos;
        if (v.x < xMin) xMin = v.x, xMinPosition = pos;
        if (v.y > yMax) yMax = v.y, yMaxPosition = pos;
        if (v.y < yMin) yMin = v.y, yMinPosition = pos;
    }
    const Vector3 alongZ(0, 0, 1), alongY(0, 1, 0);
    // A camera that sees no sideways shift when it moves along the floor (an orthographic one
    // looking straight along it) cannot fit a floor's width by moving: its size is set for the
    // grid, and the width alone is no reason to pan.
    const Vector3 q = camera.position();
    const float xBefore = cam->worldToViewportPoint(xMinPosition).x;
    camera.setPosition(q + alongZ);
    const bool xFittable = std::fabs(cam->worldToViewportPoint(xMinPosition).x - xBefore) >= 1e-6f;
    camera.setPosition(q);
    const bool xOverflow = xFittable && (xMin < camPadXMin || xMax > 1 - camPadXMax);
    const bool yOverflow = yMin < camPadYMin || yMax > 1 - camPadYMax;
    if (xOverflow) {
        fitCamera(xMinPosition, camPadXMin, 0, alongZ);
        fitCamera(yMinPosition, camPadYMin, 1, alongY);
        minCameraPosition = camera.position();
        fitCamera(xMaxPosition, 1 - camPadXMax, 0, alongZ);
        fitCamera(yMaxPosition, 1 - camPadYMax, 1, alongY);
        maxCameraPosition = camera.position();
        floorOverflowsCameraBounds = true;
    } else if (yOverflow) {
        fitCamera(yMinPosition, camPadYMin, 1, alongY);
        minCameraPosition = camera.position();
        fitCamera(yMaxPosition, 1 - camPadYMax, 1, alongY);
        maxCameraPosition = camera.position();
        floorOverflowsCameraBounds = true;
    } else {
        // A floor that fits is seen from over its middle, also after a floor change.
        minCameraPosition = maxCameraPosition = camera.position();
    }
    // The follow goes from the floor's start to its end: for a camera that looks back along the
    // floors (they are walked down the screen) the start is the top-most tile, the "max" framing.
    const float startY = cam->worldToViewportPoint(container.position()).y;
    const float endY = cam->worldToViewportPoint(container.position() +
                                                 Vector3(0, 0, floorCells * PatternSettings::tiledSize))
                           .y;
    if (startY > endY) std::swap(minCameraPosition, maxCameraPosition);
    if (keepInPlace) {
        camera.setPosition(e);
        container.setPosition(d);
    }
}

void FloorCameraFit::follow(float walked, float length) {
    if (!floorOverflowsCameraBounds || length == 0) return;
    const float r = std::max(0.0f, walked) / length;
    const float p = prevBoardProgressRate +
                    (r - prevBoardProgressRate) * std::min(1.0f, engine::Time::deltaTime() * 0.75f);
    currBoardProgressRate = prevBoardProgressRate = p;
    const float k = std::clamp(p, 0.0f, 1.0f);
    if (engine::Camera* cam = engine::Camera::main())
        cam->transform().setPosition(minCameraPosition + (maxCameraPosition - minCameraPosition) * k);
}

}  // namespace Brix
