/*
 * Checks that a camera's conversions between world, viewport, screen, clip space and rays agree
 * with each other and with geometry worked out from its transform. The parameterized tests run
 * once for each entry of `kSetups`, and `make` turns the entry into a camera on a portrait screen.
 * The last test stands apart and follows which camera counts as main, and how cameras are listed,
 * as they are disabled, destroyed and retagged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Compares axis by axis, so a failure shows which axis is off, and `what` tells which of several
// calls in a test it came from.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct CameraSetup {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    Rect rect;
};
// GoogleTest finds this overload by argument type and prints the setup's name in place of its raw
// bytes.
void PrintTo(const CameraSetup& c, std::ostream* os) { *os << c.name; }

// A moved, turned camera drawing into part of the screen catches mixed-up axes and rect maths
// that a camera at the origin would hide.
const CameraSetup kSetups[] = {
    {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
    {"perspective turned", false, {3, 4, -10}, {20, -35, 10}, {0.25f, 0.1f, 0.5f, 0.8f}},
    {"orthographic looking down", true, {0, 12, 0}, {90, 0, 0}, {0, 0, 1, 1}},
    {"orthographic turned", true, {-2, 5, 7}, {30, 120, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
};

class CameraTest : public testing::TestWithParam<CameraSetup> {
protected:
    Camera& make(const CameraSetup& s) {
        GameObject& go = engine.createObject("Camera");
        go.transform().setPosition(s.position);
        go.transform().setEulerAngles(s.euler);
        Camera& cam = go.addComponent<Camera>();
        cam.orthographic = s.orthographic;
        cam.fieldOfView = 50;
        cam.orthographicSize = 4;
        cam.rect = s.rect;
        return cam;
    }
    // Width and height differ, so swapping them or assuming a square view changes the results.
    Engine engine{EngineConfig{.screenWidth = 1080, .screenHeight = 1920}};
};

TEST_P(CameraTest, WorldToViewportAndBackIsTheSamePoint) {
    Camera& cam = make(GetParam());
    // The longest offset added below is about 7.6, so from 15 ahead each point keeps a depth above
    // 7 whichever way the camera is turned.
    const Vector3 front = cam.transform().position() + cam.transform().forward() * 15.0f;
    const Vector3 points[] = {front, front + Vector3(2, -3, 1), front + Vector3(-6, 4, -2),
                              front + Vector3(0.5f, 7, 3)};
    for (const Vector3& p : points) {
        const Vector3 v = cam.worldToViewportPoint(p);
        // The z of `v` carries the depth, without which a viewport point would stand for a whole
        // line of world points.
        expectNear(cam.viewportToWorldPoint(v), p, 1e-3f, "viewport");
        const Vector3 s = cam.worldToScreenPoint(p);
        expectNear(cam.screenToWorldPoint(s), p, 1e-3f, "screen");
        // Values here are pixels, up to 1920, so float error is larger and the tolerance looser.
        expectNear(cam.viewportToScreenPoint(v), s, 1e-2f, "viewport to screen");
    }
}

TEST_P(CameraTest, ScreenZIsTheDistanceInFrontAlongTheForwardAxis) {
    Camera& cam = make(GetParam());
    const Transform& t = cam.transform();
    struct Case {
        // The depth must ignore the sideways parts: {7, 3, -2} has to give 7, not the straight
        // distance of about 7.87. The case of -4 lies behind the camera and must come out
        // negative.
        float ahead, sideways, upwards;
    } cases[] = {{7, 0, 0}, {7, 3, -2}, {0.5f, -1, 1}, {-4, 2, 0}};
    for (const Case& c : cases) {
        const Vector3 p = t.position() + t.forward() * c.ahead + t.right() * c.sideways + t.up() * c.upwards;
        EXPECT_NEAR(cam.worldToScreenPoint(p).z, c.ahead, 1e-4f);
        EXPECT_NEAR(cam.worldToViewportPoint(p).z, c.ahead, 1e-4f);
    }
}

TEST_P(CameraTest, ViewEdgesLandOnThePixelRectEdges) {
    Camera& cam = make(GetParam());
    const Transform& t = cam.transform();
    const float d = 9;
    // Perspective widens with distance: at 9 with a 50° field of view, half the height is 9 × tan
    // 25° ≈ 4.2. An orthographic view keeps its half height of 4 at any distance.
    const float halfHeight =
        cam.orthographic ? cam.orthographicSize : d * std::tan(math::kDeg2Rad * cam.fieldOfView / 2);
    const float halfWidth = halfHeight * cam.aspect();
    const Rect px = cam.pixelRect();
    const Vector3 centre = t.position() + t.forward() * d;
    expectNear(cam.worldToScreenPoint(centre), {px.x + px.width / 2, px.y + px.height / 2, d}, 1e-2f,
               "centre");
    // Both edges are tested at one corner, so a wrong aspect or a flipped axis cannot cancel out.
    expectNear(cam.worldToScreenPoint(centre + t.up() * halfHeight + t.right() * halfWidth),
               {px.x + px.width, px.y + px.height, d}, 1e-2f, "upper right corner");
    expectNear(cam.worldToViewportPoint(centre - t.up() * halfHeight - t.right() * halfWidth), {0, 0, d},
               1e-5f, "lower left corner");
}

TEST_P(CameraTest, MatricesGiveGlClipSpaceThatAgreesWithTheConversions) {
    Camera& cam = make(GetParam());
    const Transform& t = cam.transform();
    const Matrix4 vp = cam.viewProjectionMatrix();
    // Dividing by w turns clip space into normalized coordinates; for a perspective matrix w
    // changes with depth.
    auto ndc = [&vp](const Vector3& p) {
        const Vector4 c = vp * Vector4(p, 1);
        return Vector3(c) / c.w;
    };
    const Vector3 p = t.position() + t.forward() * 20.0f + t.right() * 1.5f - t.up() * 2.0f;
    const Vector3 v = cam.worldToViewportPoint(p);
    const Vector3 n = ndc(p);
    // Viewport coordinates run from 0 to 1 and normalized ones from -1 to 1, so 0.75 becomes 0.5.
    EXPECT_NEAR(n.x, v.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(n.y, v.y * 2 - 1, 1e-4f);
    // OpenGL depth runs from -1 on the near plane to 1 on the far plane.
    EXPECT_NEAR(ndc(t.position() + t.forward() * cam.nearClipPlane).z, -1, 1e-3f);
    EXPECT_NEAR(ndc(t.position() + t.forward() * cam.farClipPlane).z, 1, 1e-3f);
    // The view matrix alone puts what is ahead at positive z.
    EXPECT_NEAR((cam.worldToCameraMatrix() * Vector4(t.position() + t.forward() * 5.0f, 1)).z, 5, 1e-4f);
}

TEST_P(CameraTest, ScreenRayStartsOnTheNearPlaneAndRunsThroughThePoint) {
    Camera& cam = make(GetParam());
    const Rect px = cam.pixelRect();
    // A point off the centre in both directions, so a mirrored axis sends the ray elsewhere.
    const Vector3 screen(px.x + px.width * 0.3f, px.y + px.height * 0.8f, 0);
    const Ray ray = cam.screenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    EXPECT_NEAR(cam.worldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f);
    for (float depth : {2.0f, 30.0f}) {
        const Vector3 target = cam.screenToWorldPoint({screen.x, screen.y, depth});
        const Vector3 toTarget = target - ray.origin;
        // Length of the target's projection on the ray, which needs the unit direction checked
        // above. If the ray missed the target, the point at this length would differ from it.
        const float along = glm::dot(toTarget, ray.direction);
        expectNear(ray.getPoint(along), target, 1e-3f, "point on the ray");
    }
}

// GoogleTest does not allow spaces in test names, so "perspective turned" becomes
// "perspective_turned".
INSTANTIATE_TEST_SUITE_P(Setups, CameraTest, testing::ValuesIn(kSetups), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
});

TEST(CameraRegistry, MainIsTheFirstEnabledMainCameraAndFollowsItsDeath) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& ui = engine.createObject("UI");
    Camera& uiCam = ui.addComponent<Camera>();
    uiCam.depth = 5;
    GameObject& first = engine.createObject("First");
    first.setTag("MainCamera");
    Camera& a = first.addComponent<Camera>();
    a.depth = 1;
    GameObject& second = engine.createObject("Second");
    second.setTag("MainCamera");
    Camera& b = second.addComponent<Camera>();
    // The depths run against the order of creation, so the list below can only match if it is
    // sorted by depth.
    b.depth = -1;

    // The second camera has the lower depth, yet the first one made is main. The UI camera has no
    // tag and does not count.
    EXPECT_EQ(Camera::main(), &a);
    EXPECT_THAT(Camera::allCameras(), testing::ElementsAre(&b, &a, &uiCam));

    a.setEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    a.setEnabled(true);
    EXPECT_EQ(Camera::main(), &b) << "a camera stays main while it lives";

    engine.destroyImmediate(&second);
    EXPECT_EQ(Camera::main(), &a);
    // The tag alone decides here: the camera is still enabled and listed but no longer main.
    first.setTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_THAT(Camera::allCameras(), testing::ElementsAre(&a, &uiCam));
}

}  // namespace
}  // namespace engine
