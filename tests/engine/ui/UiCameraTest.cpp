// The UI camera: its view is the screen in pixels, so its world points are where the canvas puts
// its elements, whatever the camera object's own placement.
#include "UiFixture.h"
#include "engine/render/Camera.h"

namespace uitest {
namespace {

class UiCameraTest : public UiTest {};

TEST_F(UiCameraTest, ScreenAndWorldPointsMapTheCanvas) {
    setScreen(1600, 900);
    Canvas& canvas = makeCanvas();
    GameObject& corner = element(canvas, "Corner", {{1, 1}, {1, 1}, {1, 1}, {-40, -30}, {80, 60}});
    GameObject& camObject = engine().createObject("UICamera");
    // Neither the object's place and turn nor an orthographic size changes a UI camera's view.
    camObject.transform().setPosition({-300, 70, -5});
    camObject.transform().setEulerAngles({10, 30, 0});
    Camera& cam = camObject.addComponent<Camera>();
    cam.orthographicSize = 3;
    cam.drawsCanvas = true;
    engine().runFrames(1);

    const Vector3 centre = cam.worldToScreenPoint(canvas.transform().position());
    EXPECT_NEAR(centre.x, 800, 1e-3f);
    EXPECT_NEAR(centre.y, 450, 1e-3f);
    const Vector3 cornerOnScreen = cam.worldToScreenPoint(corner.transform().position());
    EXPECT_NEAR(cornerOnScreen.x, 1600 - 40 * canvas.scaleFactor(), 1e-2f);
    EXPECT_NEAR(cornerOnScreen.y, 900 - 30 * canvas.scaleFactor(), 1e-2f);
    for (const Vector3 screen : {Vector3(0, 0, 0), Vector3(1234, 56, 2), Vector3(1600, 900, 0)}) {
        const Vector3 world = cam.screenToWorldPoint(screen);
        EXPECT_NEAR(world.x, screen.x, 1e-3f);
        EXPECT_NEAR(world.y, screen.y, 1e-3f);
        EXPECT_NEAR(world.z, -5 + screen.z, 1e-3f);
        const Vector3 back = cam.worldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }
}

TEST_F(UiCameraTest, AnOrdinaryOrthographicCameraKeepsItsOwnView) {
    setScreen(1280, 720);
    GameObject& camObject = engine().createObject("Camera");
    camObject.transform().setPosition({10, 0, -5});
    Camera& cam = camObject.addComponent<Camera>();
    cam.orthographic = true;
    const Vector3 centre = cam.screenToWorldPoint({640, 360, 0});
    EXPECT_NEAR(centre.x, 10, 1e-4f);
    cam.drawsCanvas = true;
    EXPECT_NEAR(cam.screenToWorldPoint({640, 360, 0}).x, 640, 1e-3f);
}

}  // namespace
}  // namespace uitest
