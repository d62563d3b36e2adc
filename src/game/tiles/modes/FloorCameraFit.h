#pragma once
// The camera of the floors mode. For each floor it finds two camera positions, for the beginning
// and the end of the floor, that keep every tile inside fixed screen margins, and moves the main
// camera between them as the player walks the floor. The mode owns the fit and registers its
// fields under the names its scene data uses.
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Brix {

class FloorCameraFit {
public:
    engine::Vector3 initialCameraPosition{0};
    float xMax = -3.4028235e38f, xMin = 3.4028235e38f, yMax = -3.4028235e38f, yMin = 3.4028235e38f;
    engine::Vector3 xMaxPosition{0}, xMinPosition{0}, yMaxPosition{0}, yMinPosition{0};
    /// The screen margins, in viewport units; the x margins are given for a widthToHeightRatio screen.
    float camPadXMax = 0.125f, camPadXMin = 0.1f, camPadYMax = 0.225f, camPadYMin = 0.125f;
    float widthToHeightRatio = 1.33f;
    engine::Vector3 minCameraPosition{0}, maxCameraPosition{0};
    bool floorOverflowsCameraBounds = false;
    float currBoardProgressRate = 0, prevBoardProgressRate = 0;

    /// Takes the main camera's position as the one every floor is first seen from, and widens the
    /// x margins for a screen narrower than widthToHeightRatio.
    void begin();
    /// Finds the framing of the floor in `container`, `floorCells` long. The floor is measured at
    /// the origin; the camera and the container are put back where they were when `keepInPlace`
    /// (a floor change slides them there), else the camera stays at the floor's framing.
    void SetupCamera(engine::Transform& container, float floorCells, bool keepInPlace);
    /// Moves the camera between the floor's two framings as `walked` of the floor's `length`
    /// (world units) is behind the player; nothing for a floor that fits the screen.
    void follow(float walked, float length);
    /// A new floor is walked from its beginning.
    void resetProgress() { currBoardProgressRate = prevBoardProgressRate = 0; }

private:
    /// Moves the camera along `axis` so that P's viewport coordinate (0 = x, 1 = y) becomes target.
    static void fitCamera(const engine::Vector3& p, float target, int coordinate,
                          const engine::Vector3& axis);
};

}  // namespace Brix
