/*
 * Lets a follow camera run for two simulated seconds per case and checks where it comes to rest,
 * with the sideways limits on singly, together and not at all. Each case builds its own target and
 * camera in one shared empty scene and destroys both before the next.
 */
#include "engine/core/Engine.h"
#include "game/tiles/modes/SmoothFollowCamera2D.h"
#include "support/EngineTest.h"

namespace Brix {
namespace {

using engine::Vector3;

class FollowTest : public testsupport::EngineTest {};

TEST_F(FollowTest, TheCameraSettlesOverTheLimitedTargetAndKeepsItsHeight) {
    struct Case {
        const char* name;
        bool minOn, maxOn;
        float targetX, expectedX;
    };
    const Case cases[] = {
        {"MinOnly", true, false, -1, 2}, {"MinOnlyAbove", true, false, 7, 7}, {"MaxOnly", false, true, 9, 5},
        {"Both", true, true, -4, 2},     {"BothAbove", true, true, 12, 5},    {"None", false, false, -6, -6},
    };
    writeScene("Follow", R"({"objects": []})");
    ASSERT_TRUE(start("Follow"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& target = engine().createObject("Target");
        target.transform().setPosition({c.targetX, -3, 10});
        auto& cam = engine().createObject("Camera");
        cam.transform().setPosition({0, 12, 0});
        auto& follow = cam.addComponent<SmoothFollowCamera2D>();
        follow.target = &target;
        // The offset is added after the limits: a target at -4 with both limits on counts as 2, so
        // the camera rests at 2.5. The 100 must not change its height, while z settles at 10 - 4 =
        // 6.
        follow.targetOffset = {0.5f, 100, -4};
        follow.horizontalMinEnabled = c.minOn;
        follow.horizontalMin = 2;
        follow.horizontalMaxEnabled = c.maxOn;
        follow.horizontalMax = 5;
        engine().runFrames(120, 1.0f / 60.0f);
        EXPECT_NEAR(cam.transform().position().x, c.expectedX + 0.5f, 1e-2);
        EXPECT_FLOAT_EQ(cam.transform().position().y, 12);
        EXPECT_NEAR(cam.transform().position().z, 6, 1e-2);
        engine().destroy(&cam);
        engine().destroy(&target);
        engine().runFrames(1);
    }
}

}  // namespace
}  // namespace Brix
