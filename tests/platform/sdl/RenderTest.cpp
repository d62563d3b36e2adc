// What the offscreen window shows for the render test scene: the cube's colour and the label's
// pixels where the scene puts them, through resizes and a lost context.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/sdl/FrontendFixture.h"
#include "platform/sdl/SdlInput.h"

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
    app_->frontend()->window().resize(800, 450);
    run(2);
    EXPECT_EQ(engine::Screen::width(), app_->frontend()->window().drawableWidth());
    EXPECT_EQ(engine::Screen::height(), app_->frontend()->window().drawableHeight());
    ASSERT_EQ(engine::Screen::width(), 800);
    snap();
    EXPECT_NE(labelRect().y, before.y);
    expectCubeAndLabel();
}

// A window held in the other orientation than the scene's keeps the scene's shape: the game is
// drawn in a centred 16:9 box, and a click lands in the box's own coordinates.
TEST_F(RenderSceneTest, AWindowOfTheOtherOrientationLetterboxesTheScene) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", 640, 360));
    app_->frontend()->window().resize(360, 640);
    run(2);
    EXPECT_EQ(app_->frontend()->gameBox(), (platform::PixelBox{0, 218, 360, 203}));
    EXPECT_EQ(engine::Screen::width(), 360);
    EXPECT_EQ(engine::Screen::height(), 203);
    snap();
    EXPECT_EQ(width_, 360);
    EXPECT_EQ(height_, 203);
    expectCubeAndLabel();

    // A click in the middle of the window is the middle of the game's screen.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.windowID = SDL_GetWindowID(app_->frontend()->window().handle());
    click.button.x = 180;
    click.button.y = 320;
    std::vector<platform::InputEvent> in;
    ASSERT_TRUE(app_->frontend()->input().translate(click, 0, in));
    ASSERT_FALSE(in.empty());
    EXPECT_NEAR(in[0].x, 180, 1);
    EXPECT_NEAR(in[0].y, 102, 1);
}

// A frame drawn into the renderer's own target (here: one that does not fit the box) is shown in
// its box of the window: the bars around it take the given colour, the box the frame, scaled to it.
// (An offscreen window keeps the surface of its first size, so the box is placed in that surface.)
TEST_F(RenderSceneTest, TheFrameIsShownInItsBoxBetweenBars) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", 640, 360));
    snap();
    const engine::Vector3 cube = onScreen("RedCube");
    const platform::GlRenderer::Window window{640, 360, {160, 90, 320, 180}, {0.2f, 0.6f, 0.4f, 1}};
    platform::GlRenderer& r = app_->frontend()->renderer();
    r.draw(app_->frontend()->lastFrame(), &window);
    ASSERT_FALSE(r.drewToWindow()) << "a 640 x 360 frame cannot go straight into a 320 x 180 box";
    r.present(window);
    const std::vector<uint8_t> shown = readWindow(640, 360);
    auto pixel = [&](int x, int y) {  // from the lower left, as GL reads
        const uint8_t* p = &shown[(static_cast<size_t>(y) * 640 + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    for (const auto& [x, y] : {std::pair{5, 5}, {320, 40}, {320, 320}, {100, 180}, {600, 180}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const Pixel p = pixel(x, y);
        EXPECT_NEAR(p.r, 51, 2);
        EXPECT_NEAR(p.g, 153, 2);
        EXPECT_NEAR(p.b, 102, 2);
    }
    // The cube's centre, halved into the box.
    const Pixel c =
        pixel(window.box.x + static_cast<int>(cube.x / 2), window.box.y + static_cast<int>(cube.y / 2));
    EXPECT_TRUE(isRed(c)) << "cube centre in the box " << c.r << "," << c.g << "," << c.b;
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

// A frame that fits the window is drawn straight into it, with no copy, and looks as the same
// frame drawn into the renderer's own target; in a box inside the window too (cut-outs of a
// page), where the bars around it take the clear colour.
TEST_F(RenderSceneTest, TheWindowShowsWhatTheOwnTargetWouldHold) {
    for (const platform::SafeInsets& insets : {platform::SafeInsets{}, platform::SafeInsets{40, 0, 0, 20}}) {
        SCOPED_TRACE(testing::Message() << "insets " << insets.left << "," << insets.bottom);
        ASSERT_NO_FATAL_FAILURE(open("RenderTest", 640, 360));
        app_->frontend()->setSafeInsets(insets);
        run(2);
        platform::GlRenderer& r = app_->frontend()->renderer();
        const platform::PixelBox box = app_->frontend()->gameBox();
        EXPECT_EQ(box,
                  (platform::PixelBox{insets.left, insets.bottom, 640 - insets.left, 360 - insets.bottom}));
        snap();
        ASSERT_TRUE(r.drewToWindow());
        const std::vector<uint8_t> direct = pixels_, window = readWindow(640, 360);
        r.draw(app_->frontend()->lastFrame());
        ASSERT_FALSE(r.drewToWindow());
        const std::vector<uint8_t> own = r.readPixels();
        ASSERT_EQ(own.size(), direct.size());
        // The window's format is not the target's: blended pixels may round a step apart.
        int most = 0;
        for (size_t i = 0; i < own.size(); ++i) most = std::max(most, std::abs(own[i] - direct[i]));
        EXPECT_LE(most, 1);
        const engine::Color clear = app_->frontend()->lastFrame().clear;
        if (insets.left > 0) {
            EXPECT_NEAR(window[0], clear.r * 255, 1);  // the window's bottom-left pixel: a bar
            EXPECT_NEAR(window[1], clear.g * 255, 1);
            EXPECT_NEAR(window[2], clear.b * 255, 1);
        }
        TearDown();
    }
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
    // The scene's own handful of looks, not one draw per object.
    EXPECT_LE(s.drawCalls - s.uiDrawCalls, 11);
}

// A fog that swallows everything in view: the cube of a material that keeps the fog off still
// shows its own red, beside the scene's own red cube gone grey.
TEST_F(RenderSceneTest, AMaterialWithoutFogKeepsItsColourInAThickFog) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest"));
    engine::Engine& e = *app_->engine();
    auto* env = e.findObjectOfType<engine::RenderSettings>();
    ASSERT_TRUE(env);
    env->values.fogColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    env->values.fogStartDistance = 0;
    env->values.fogEndDistance = 0.5f;
    engine::GameObject& go = e.createObject("Glowing");
    go.transform().setPosition(e.find("RedCube")->transform().position() + engine::Vector3(1.5f, 0, 0));
    auto m = std::make_shared<engine::Material>();
    m->color = engine::Color(1, 0, 0, 1);
    m->fog = false;
    go.addComponent<engine::MeshRenderer>().setSharedMaterial(m);
    run(2);
    snap();
    const engine::Vector3 fogged = onScreen("RedCube"), glowing = onScreen("Glowing");
    ASSERT_GT(glowing.z, 0);
    EXPECT_FALSE(isRed(at(fogged.x, fogged.y))) << "the fog reaches the scene's cube";
    const Pixel c = at(glowing.x, glowing.y);
    EXPECT_TRUE(isRed(c)) << c.r << "," << c.g << "," << c.b;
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
