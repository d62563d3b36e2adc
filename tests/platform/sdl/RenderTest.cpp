// What the offscreen window shows for the render test scene: the cube's colour and the label's
// pixels where the scene puts them, through resizes and a lost context.
#include <GLES3/gl3.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/sdl/FrontendFixture.h"

namespace rendertest {
namespace {

using engine::Rect;

class RenderSceneTest : public FrontendTest {
protected:
    Rect labelRect() {
        auto* g = app_->engine()->find("Canvas/Label")->getComponent<engine::Graphic>();
        return g->screenRect();
    }
    /// The cube is red at its centre, the label's box holds white glyph pixels, and the same box
    /// moved left over the empty sky holds none.
    void expectCubeAndLabel() {
        const engine::Vector3 cube = onScreen("RedCube");
        ASSERT_GT(cube.z, 0);
        const Pixel c = at(cube.x, cube.y);
        EXPECT_TRUE(isRed(c)) << "cube centre " << c.r << "," << c.g << "," << c.b;
        const Rect label = labelRect();
        const int inside = brightIn(label);
        EXPECT_GT(inside, static_cast<int>(label.width * label.height * 0.03f));
        Rect sky = label;
        sky.x -= label.width + 10;
        EXPECT_EQ(brightIn(sky), 0);
        // The camera's clear colour fills what nothing covers, up to the top right corner.
        const Pixel corner = at(static_cast<float>(width_ - 1), static_cast<float>(height_ - 1));
        EXPECT_NEAR(corner.r, 20, 4);
        EXPECT_NEAR(corner.g, 23, 4);
        EXPECT_NEAR(corner.b, 41, 4);
    }
};

TEST_F(RenderSceneTest, CubeAndLabelAreWhereTheSceneSays) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest"));
    snap();
    expectCubeAndLabel();
}

TEST_F(RenderSceneTest, ResizingChangesTheScreenAndTheViewport) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", 640, 360));
    const Rect before = labelRect();
    app_->frontend()->window().resize(420, 560);
    run(2);
    EXPECT_EQ(engine::Screen::width(), app_->frontend()->window().drawableWidth());
    EXPECT_EQ(engine::Screen::height(), app_->frontend()->window().drawableHeight());
    ASSERT_EQ(engine::Screen::width(), 420);
    snap();
    EXPECT_NE(labelRect().y, before.y);
    expectCubeAndLabel();
}

// Labels are laid out when they change, not every frame; what is drawn stays right either way.
TEST_F(RenderSceneTest, OnlyAChangedLabelIsLaidOutAgain) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest"));
    const platform::TextLayouts& layouts = app_->frontend()->renderer().textLayouts();
    const uint64_t steady = layouts.layoutCount();
    run(3);
    EXPECT_EQ(layouts.layoutCount(), steady);
    app_->engine()->find("Canvas/Label")->getComponent<engine::Text>()->setText("RENDER TEST 2");
    run(1);
    EXPECT_EQ(layouts.layoutCount(), steady + 1);
    snap();
    expectCubeAndLabel();
}

// What the window shows is the drawn frame, pixel for pixel.
TEST_F(RenderSceneTest, TheWindowShowsExactlyTheDrawnFrame) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", 640, 360));
    snap();
    platform::GlRenderer& r = app_->frontend()->renderer();
    ASSERT_EQ(app_->frontend()->window().drawableWidth(), r.targetWidth());
    r.copyToWindow(r.targetWidth(), r.targetHeight());
    std::vector<uint8_t> shown(pixels_.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    int differ = 0;
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)  // the window's rows start at the bottom
        for (size_t i = 0; i < row; i += 4)
            for (size_t c = 0; c < 3; ++c)
                differ += shown[y * row + i + c] != pixels_[(height_ - 1 - y) * row + i + c];
    EXPECT_EQ(differ, 0);
}

TEST_F(RenderSceneTest, ALostContextIsRebuiltInsteadOfDrawingBlack) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest"));
    snap();
    const int builds = app_->frontend()->renderer().buildCount();
    app_->frontend()->recoverContext(true);
    EXPECT_FALSE(app_->frontend()->renderer().hasGpuObjects());
    run(1);
    snap();
    EXPECT_EQ(app_->frontend()->renderer().buildCount(), builds + 1);
    expectCubeAndLabel();
}

TEST_F(RenderSceneTest, ManyObjectsShareOneDrawPerMeshAndMaterial) {
    hook_ = [](engine::Engine& e) {
        for (int i = 0; i < 600; ++i) {
            engine::GameObject& go = e.createObject("Crate" + std::to_string(i));
            go.transform().setPosition(
                {static_cast<float>(i % 30) - 15, static_cast<float>(i / 30) * 0.5f - 3, 12});
            go.transform().setLocalScale(engine::Vector3(0.3f));
            auto& r = go.addComponent<engine::MeshRenderer>();
            r.mesh = i % 2 ? engine::PrimitiveMesh::Cube : engine::PrimitiveMesh::Sphere;
        }
    };
    ASSERT_NO_FATAL_FAILURE(open("RenderTest"));
    snap();
    const platform::RenderStats& s = app_->frontend()->renderer().stats();
    EXPECT_GE(s.instances, 600);
    // The scene's own handful of looks plus the UI pass, not one draw per object.
    EXPECT_LE(s.drawCalls, 12);
}

TEST_F(FrontendTest, TheWindowTurnsToTheSceneOrientation) {
    testsupport::TempDir assets;
    assets.write("scenes/Tall.scene.json", R"({ "orientation": "portrait", "objects": [] })");
    app::AppOptions o;
    o.scene = "Tall";
    o.assetDir = assets.path().string();
    o.windowWidth = 640;
    o.windowHeight = 360;
    o.vsync = false;
    o.fixedDt = 1.0f / 60.0f;
    o.dataDir = (data_.path() / "save").string();
    o.logLevel = "warning";
    app::GameApp game(o);
    ASSERT_TRUE(game.setUp());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(game.iterate());
    EXPECT_EQ(game.frontend()->window().drawableWidth(), 360);
    EXPECT_EQ(game.frontend()->window().drawableHeight(), 640);
    EXPECT_EQ(engine::Screen::width(), 360);
    EXPECT_EQ(engine::Screen::height(), 640);
    game.finish();
}

TEST_F(RenderSceneTest, ScreenshotOfAHeadlessRunIsDrawnOffscreen) {
    app::AppOptions o;
    o.scene = "RenderTest";
    o.headless = true;
    o.frames = 4;
    o.windowWidth = 320;
    o.windowHeight = 180;
    o.dataDir = (data_.path() / "save").string();
    o.screenshot = (data_.path() / "shots" / "headless.png").string();
    o.logLevel = "warning";
    EXPECT_EQ(app::runGame(o), 0);
    ASSERT_TRUE(std::filesystem::exists(o.screenshot));
    // A PNG of 320 x 180: the size is in the header, big-endian at bytes 16..23.
    std::ifstream in(o.screenshot, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ((head[18] << 8) | head[19], 320);
    EXPECT_EQ((head[22] << 8) | head[23], 180);
}

}  // namespace
}  // namespace rendertest
