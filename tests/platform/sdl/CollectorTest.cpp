// What the collector hands the renderer, without GL: batches per mesh and look, transparent
// surfaces far to near, and nothing the camera cannot see.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/SceneCollector.h"
#include "platform/sdl/TextLayouts.h"

namespace {

using engine::PrimitiveMesh;

// gtest builds a fresh fixture for each test, so objects added to engine_ in one test never appear
// in another's frame.
class CollectorTest : public testing::Test {
protected:
    // Puts one primitive on an object of its own and returns its renderer, so a caller can change
    // it further, as the mirrored cube does through transform(). Look and layer are set per
    // object; any grouping seen in the frame is the collector's work.
    engine::MeshRenderer& add(PrimitiveMesh mesh, engine::Vector3 at, engine::Color color,
                              bool transparent = false, int layer = 0) {
        engine::GameObject& go = engine_.createObject("R");
        go.transform().setPosition(at);
        go.setLayer(layer);
        auto& r = go.addComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        r.material().color = color;
        r.material().transparent = transparent;
        return r;
    }
    engine::Engine engine_;
};

// The opaque objects that should survive all stand at z 0, level in depth for a camera at z -10,
// so their batches are expected in the order they were added: red cubes, red sphere, green cube,
// mirrored cube. The transparent batch follows them.
TEST_F(CollectorTest, BatchesByLookSortsTransparentFarToNearAndCulls) {
    engine::GameObject& cam = engine_.createObject("Camera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.addComponent<engine::Camera>();
    // Clears bit 5 alone, so objects on layer 5 are hidden from this camera and those on layer 0
    // stay visible.
    camera.cullingMask.value = ~(1u << 5);
    const engine::Color red(1, 0, 0, 1), glass(0.5f, 0.5f, 1, 0.4f);
    add(PrimitiveMesh::Cube, {-1, 0, 0}, red);
    add(PrimitiveMesh::Cube, {1, 0, 0}, red);
    add(PrimitiveMesh::Sphere, {0, 0, 0}, red);         // another mesh: its own batch
    add(PrimitiveMesh::Cube, {0, 1, 0}, {0, 1, 0, 1});  // another colour: its own batch
    // Added at z 2, 6, 4 so that neither the order of adding nor its reverse gives the expected 6,
    // 4, 2; only sorting by depth does.
    add(PrimitiveMesh::Sphere, {0, 0, 2}, glass, true);
    add(PrimitiveMesh::Sphere, {0, 0, 6}, glass, true);
    add(PrimitiveMesh::Sphere, {0, 0, 4}, glass, true);
    add(PrimitiveMesh::Cube, {0, 0, -20}, red);          // behind the camera
    // Its place and colour would put it in the first batch, so a count of two there shows that the
    // layer mask was applied.
    add(PrimitiveMesh::Cube, {0, 0, 0}, red, false, 5);  // on a layer the camera leaves out
    // Mirrored by a negative scale: its triangles wind the other way, so it cannot share a draw.
    add(PrimitiveMesh::Cube, {2, 0, 0}, red).transform().setLocalScale({-1, 1, 1});
    engine_.step(1.0f / 60.0f);

    platform::SceneCollector collector;
    platform::RenderFrame frame;
    collector.collect(engine_, {}, frame);
    ASSERT_EQ(frame.views.size(), 1u);
    const auto& batches = frame.views[0].batches;
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].models.size(), 2u);  // the two red cubes in view
    EXPECT_EQ(batches[1].mesh, platform::PrimitiveMesh::Sphere);
    EXPECT_EQ(batches[2].color, engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(batches[3].mirrored);
    EXPECT_FALSE(batches[0].mirrored);
    const auto& clear = batches[4];
    EXPECT_TRUE(clear.transparent);
    ASSERT_EQ(clear.models.size(), 3u);
    // Element [3] of a model matrix is its fourth column, the translation, so z here is the
    // object's world z. The small whole numbers are exact in a float, which allows a plain
    // equality check.
    EXPECT_EQ(clear.models[0][3].z, 6);
    EXPECT_EQ(clear.models[1][3].z, 4);
    EXPECT_EQ(clear.models[2][3].z, 2);
}

// From the camera at z -10 the red cubes lie 18, 6 and 13 away, the blue sphere 10 and the blue
// cube 30. Batches stay whole and are ranked by their nearest instance: red (6), sphere (10), blue
// cube (30), even though two red cubes are farther off than the sphere.
TEST_F(CollectorTest, OpaqueSurfacesComeNearToFarBatchesInTheOrderOfTheirNearestInstance) {
    engine::GameObject& cam = engine_.createObject("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();
    const engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    add(PrimitiveMesh::Cube, {0, 0, 8}, red);
    add(PrimitiveMesh::Sphere, {1, 0, 0}, blue);
    add(PrimitiveMesh::Cube, {-1, 0, -4}, red);
    add(PrimitiveMesh::Cube, {2, 0, 3}, red);
    add(PrimitiveMesh::Cube, {0, 2, 20}, blue);
    engine_.step(1.0f / 60.0f);

    platform::SceneCollector collector;
    platform::RenderFrame frame;
    // Nothing moves between the passes, so both must give the same result; instances left over
    // from the first would raise the batch or model counts.
    for (int pass = 0; pass < 2; ++pass) {  // the second from the kept buffers of the first
        collector.collect(engine_, {}, frame);
        const auto& batches = frame.views.at(0).batches;
        ASSERT_EQ(batches.size(), 3u);
        ASSERT_EQ(batches[0].models.size(), 3u);
        EXPECT_EQ(batches[0].color, red);
        EXPECT_EQ(batches[0].models[0][3].z, -4);
        EXPECT_EQ(batches[0].models[1][3].z, 3);
        EXPECT_EQ(batches[0].models[2][3].z, 8);
        EXPECT_EQ(batches[1].mesh, platform::PrimitiveMesh::Sphere);
        EXPECT_EQ(batches[2].models.at(0)[3].z, 20);
    }
}

// uiAfterViews is the number of views drawn before the UI. With depths 0 and 50 for the views, a
// UI camera at 4 follows one of them, and at 101 it follows both.
TEST_F(CollectorTest, TheUiIsDrawnAtItsCamerasPlaceInTheDepthOrder) {
    auto camera = [&](const char* name, float depth, bool ui) {
        auto& c = engine_.createObject(name).addComponent<engine::Camera>();
        c.depth = depth;
        c.drawsCanvas = ui;
        return &c;
    };
    camera("World", 0, false);
    engine::Camera* uiCamera = camera("UICamera", 4, true);
    camera("Overlay", 50, false);
    engine_.step(1.0f / 60.0f);
    platform::SceneCollector collector;
    platform::RenderFrame frame;
    collector.collect(engine_, {}, frame);
    EXPECT_EQ(frame.views.size(), 2u) << "a UI camera draws no meshes of its own";
    EXPECT_EQ(frame.uiAfterViews, 1) << "over the world, under the overlay";
    uiCamera->depth = 101;  // as the tutorial raises it
    engine_.step(1.0f / 60.0f);
    collector.collect(engine_, {}, frame);
    EXPECT_EQ(frame.uiAfterViews, 2);
}

// A backdrop canvas (negative order) is counted apart, so the renderer draws it under the views.
TEST_F(CollectorTest, BackdropCanvasesComeFirstAndAreCountedApart) {
    // Builds a root with a Canvas and hangs the given number of images under it, each expected to
    // become one item in the frame.
    auto canvas = [&](const char* name, int order, int images) {
        auto& root = engine_.createObject(name);
        root.addComponent<engine::Canvas>().sortingOrder = order;
        for (int i = 0; i < images; ++i) {
            auto& img = engine_.createObject("Image", &root);
            img.addComponent<engine::RectPlacement>();
            img.addComponent<engine::Image>();
        }
    };
    // The page is made before the sky, so the order of creation does not match the sorting order.
    canvas("Page", 0, 2);
    canvas("Sky", -1, 3);
    engine_.createObject("World").addComponent<engine::Camera>();
    engine_.step(1.0f / 60.0f);
    platform::SceneCollector collector;
    platform::RenderFrame frame;
    collector.collect(engine_, {}, frame);
    // canvasItems takes in the backdrop: 2 page images and 3 sky images make 5, of which 3 are
    // backdrop.
    EXPECT_EQ(frame.canvasItems, 5u);
    EXPECT_EQ(frame.backdropItems, 3u);
    frame.reset();
    EXPECT_EQ(frame.backdropItems, 0u);
}

}  // namespace

namespace {

// The controls overlay on screens from a small phone to a wide one: every line's glyphs, wrapped
// where a line is longer than its column, stay inside the overlay's box.
TEST(HelpOverlay, WrapsItsLinesInsideItsBox) {
    // TextLayouts below is given the bare pointer, so the font is loaded outside the loop and
    // outlives every layout made from it.
    auto font = platform::FontAtlas::load(FONT_DIR);
    ASSERT_NE(font, nullptr);
    platform::CollectOptions options;
    options.touchControls = false;
    options.helpOverlay = true;
    options.helpLines = platform::Frontend::helpLines();
    // The tab parts the key column from the description column; both halves are long, to put
    // wrapping to the test in each.
    options.helpLines.push_back("A key with a long name\tand what it does, told at length so it has to wrap");
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it then convert to that type.
    for (auto [w, h] : {std::pair{800, 480}, {1280, 720}, {720, 1280}, {2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::EngineConfig config;
        config.screenWidth = w;
        config.screenHeight = h;
        engine::Engine engine(config);
        engine.step(1.0f / 60.0f);
        platform::TextLayouts text(font.get());
        platform::SceneCollector collector(&text);
        platform::RenderFrame frame;
        // The caller gives the frame its size before collecting, here the same as the engine's
        // screen.
        frame.width = w;
        frame.height = h;
        collector.collect(engine, options, frame);
        ASSERT_FALSE(frame.ui.empty());
        const platform::UiItem box = frame.ui.front();
        int texts = 0;
        float lastBottom = 0;
        for (const platform::UiItem& t : frame.ui) {
            if (t.kind != platform::UiItem::Kind::Text) continue;
            ++texts;
            std::vector<platform::GlyphQuad> quads;
            // Lays the text out again with the item's own settings, because the item's rectangle
            // alone would not show glyphs spilling past it.
            font->layout(t.text, t.fontSize, t.bold, t.wrap, t.align, t.valign, t.x, t.y, t.width, t.height,
                         quads);
            for (const auto& q : quads) {
                EXPECT_GE(q.x0, box.x) << t.text;
                EXPECT_LE(q.x1, box.x + box.width) << t.text;
                // The column's edge allows half a unit of overrun, while the box's edges above and
                // below allow none.
                EXPECT_LE(q.x1, t.x + t.width + 0.5f) << t.text << " runs out of its column";
                EXPECT_LE(q.y1, box.y + box.height) << t.text;
                lastBottom = std::max(lastBottom, q.y1);
            }
        }
        // One help line has no tab and gives a single text; each of the others gives two. Ten
        // lines would make 1 + 2 * 9 = 19 texts.
        EXPECT_EQ(texts, 1 + 2 * (static_cast<int>(options.helpLines.size()) - 1));
        // Guards against a hollow pass: without glyphs the checks in the loop would never run and
        // lastBottom would stay 0.
        EXPECT_GT(lastBottom, box.y + box.height / 2);
    }
}

}  // namespace

// The controls overlay: the game's own lines, in order, each inside its panel.
TEST(HelpOverlayTest, EveryLineOfTheControlsHelpSitsInsideItsPanel) {
    // Works on the items' rectangles alone, with a collector that has no text layouts, so no font
    // is needed. The glyphs themselves are measured in the wrapping test.
    engine::Engine engine;
    platform::SceneCollector collector;
    platform::CollectOptions options;
    options.helpOverlay = true;
    options.helpLines = platform::Frontend::helpLines();
    platform::RenderFrame frame;
    frame.width = 1280;
    frame.height = 720;
    collector.collect(engine, options, frame);
    ASSERT_FALSE(frame.ui.empty());
    const platform::UiItem panel = frame.ui.front();
    std::vector<std::string> shown;
    // Item 0 is the panel; every item after it has to be text, so any other kind stops the test.
    for (size_t i = 1; i < frame.ui.size(); ++i) {
        const platform::UiItem& t = frame.ui[i];
        ASSERT_EQ(t.kind, platform::UiItem::Kind::Text);
        shown.push_back(t.text);
        EXPECT_GE(t.x, panel.x) << t.text;
        EXPECT_LE(t.x + t.width, panel.x + panel.width) << t.text;
        EXPECT_LE(t.y + t.height, panel.y + panel.height) << t.text;
    }
    std::vector<std::string> expected;
    for (const std::string& line : options.helpLines) {
        const auto tab = line.find('\t');
        // Without a tab, find gives npos and substr(0, npos) returns the whole line, so a heading
        // adds one entry. A line such as "A\tB" adds "A" and then "B".
        expected.push_back(line.substr(0, tab));
        if (tab != std::string::npos) expected.push_back(line.substr(tab + 1));
    }
    // Comparing the whole lists catches a missing, extra or misplaced text as well as a wrong one.
    EXPECT_EQ(shown, expected);
}
