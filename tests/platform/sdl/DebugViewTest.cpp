// The debug view in the frame the collector hands the renderer: collider outlines and the game's
// own lines on the main camera's view only, nothing at all while it is off.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "platform/sdl/SceneCollector.h"

namespace {

TEST(DebugViewTest, OutlinesCollidersAndKeepsTheGameLinesOnTopOnlyWhileOn) {
    engine::Engine e;
    engine::GameObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();
    engine::GameObject& second = e.createObject("Other Camera");
    second.addComponent<engine::Camera>().depth = 5;
    e.createObject("Crate").addComponent<engine::BoxCollider>();
    e.step(1.0f / 60);

    platform::SceneCollector collector;
    platform::RenderFrame frame;
    collector.collect(e, {}, frame);
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_TRUE(frame.views[0].lines.empty() && frame.views[1].lines.empty()) << "off: no lines at all";

    auto& lines = e.system<engine::DebugLines>();
    lines.setEnabled(true);
    e.step(1.0f / 60);
    const engine::Color red{1, 0, 0, 1};
    lines.line({0, 0, 0}, {0, 3, 0}, red);  // what a behaviour adds during its frame
    collector.collect(e, {}, frame);
    const auto& mainView = frame.views[0];
    ASSERT_EQ(mainView.lines.size(), 2u * (12 + 1))
        << "the crate's twelve edges and the game's line, in pairs";
    EXPECT_TRUE(frame.views[1].lines.empty()) << "only the main camera draws them";
    EXPECT_EQ(mainView.lines.back().color, red) << "the game's line comes last, on top";
    EXPECT_EQ(mainView.lines.front().color, (engine::Color{0.2f, 1, 0.3f, 1})) << "a static solid is green";
}

}  // namespace
