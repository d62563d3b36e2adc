// Anchor maths: where rects land on screen for fixed and stretched placements under canvas
// scaling, and how placements follow screen changes, reparenting and Transform scale.
#include <cmath>

#include "UiFixture.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// One placement with its result. The place is in canvas units, given as minimum anchor, maximum
// anchor, pivot, offset and size. A match of 0 scales by screen width, 1 by screen height.
struct PlacementCase {
    const char* what;
    int screenW, screenH;
    Vector2 reference;
    float match;
    Place place;
    Rect expected;  // pixels, lower-left origin
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

class PlacementTable : public UiTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTable, LandsOnScreenWhereTheAnchorsSay) {
    const PlacementCase& c = GetParam();
    // The screen size is set before the canvas and the element are made, so the rect is checked
    // without a resize in between.
    setScreen(c.screenW, c.screenH);
    Canvas& canvas = makeCanvas("Canvas", c.reference, c.match);
    GameObject& go = element(canvas, "E", c.place);
    expectRect(go.getComponent<RectPlacement>()->screenRect(), c.expected);
}

// Scale for the halfway case: the width ratio is 2 and the height ratio 1, and their equal-weight
// geometric mean is sqrt(2 x 1). The 100-unit square then measures about 141.4 pixels.
const float kRoot2 = std::sqrt(2.0f);

// Stretched sizes are added to the space between the anchors. With margins, (1280 - 40) x 2 = 2480
// wide, and the centred pivot leaves 20 units, or 40 pixels, on each side. For the corner matched
// on width, the scale 1.5 gives a left edge of 1920 - 15 - 150 = 1755 and a bottom of 720 - 15 -
// 75 = 630.
INSTANTIATE_TEST_SUITE_P(
    Anchors, PlacementTable,
    testing::Values(
        PlacementCase{"centred fixed, scale 1", 1280, 720, {1280, 720}, 0, {}, {590, 310, 100, 100}},
        PlacementCase{"centred fixed, twice the reference",
                      2560,
                      1440,
                      {1280, 720},
                      0,
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100}},
                      {1080 + 20, 620 - 40, 400, 200}},
        // A wide screen matched on height keeps scale 1; the corner anchor follows the wider canvas.
        PlacementCase{"top-right corner, match height",
                      1920,
                      720,
                      {1280, 720},
                      1,
                      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
                      {1810, 660, 100, 50}},
        // Matched on width the scale is 1.5 and the canvas is 1280 x 480 units.
        PlacementCase{"top-right corner, match width",
                      1920,
                      720,
                      {1280, 720},
                      0,
                      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
                      {1755, 630, 150, 75}},
        PlacementCase{"stretched with margins, scale 2",
                      2560,
                      1440,
                      {1280, 720},
                      0,
                      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},
                      {40, 20, 2480, 1400}},
        PlacementCase{"bottom bar stretched across",
                      1280,
                      720,
                      {1280, 720},
                      0,
                      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}},
                      {0, 10, 1280, 80}},
        // Offset margins: left 100 units, right 300 units; the pivot point moves with the offset.
        PlacementCase{"stretched, uneven margins",
                      1280,
                      720,
                      {1280, 720},
                      0,
                      {{0, 0}, {1, 1}, {0, 0}, {100, 0}, {-400, 0}},
                      {100, 0, 880, 720}},
        // Twice as wide, same height, halfway match: scale sqrt(2).
        PlacementCase{"halfway match",
                      2560,
                      720,
                      {1280, 720},
                      0.5f,
                      {},
                      {1280 - 50 * kRoot2, 360 - 50 * kRoot2, 100 * kRoot2, 100 * kRoot2}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, while these
        // labels contain spaces, commas and hyphens. Labels must stay distinct after the
        // replacement, because duplicate names are rejected.
        std::string n = info.param.what;
        // The cast in the loop matters because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UiTest, AnExpandingCanvasKeepsTheWholeReferenceOnEveryScreenShape) {
    struct Case {
        int w, h;
        float scale;
        Vector2 size;  // canvas units
    };
    // The scale is the smaller of the two ratios to 1280 x 720. For 1024 x 768 these are 0.8 and
    // about 1.07, so 0.8 is used and the height becomes 768 / 0.8 = 960 units. For 2400 x 1080 the
    // height ratio 1.5 wins and the width becomes 1600.
    const Case cases[] = {
        {2400, 1080, 1.5f, {1600, 720}},  // 20:9: room at the sides
        {1920, 1080, 1.5f, {1280, 720}},  // the reference's own shape
        {1024, 768, 0.8f, {1280, 960}},   // 4:3: room above and below
        {800, 480, 0.625f, {1280, 768}},
    };
    // The same canvas serves every case, so its scale and size must follow each change of screen
    // rather than keep the first result.
    Canvas& canvas = makeCanvas();
    canvas.expand = true;
    canvas.matchWidthOrHeight = 1;  // ignored while expanding
    for (const Case& c : cases) {
        setScreen(c.w, c.h);
        // All shapes run inside one test, so the screen size is added to the message to tell which
        // one failed.
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas.size().x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas.size().y, c.size.y) << c.w << "x" << c.h;
    }
}

TEST_F(UiTest, ChildStretchesInsideItsParentAndFollowsTheParentsScale) {
    Canvas& canvas = makeCanvas();
    GameObject& panel = element(canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
    // Stretched over the panel and 20 units smaller each way, which the centred pivot splits into
    // a margin of 10 on every side: 400 - 20 = 380 wide, starting at 110.
    GameObject& inner = element(panel, "Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    expectRect(inner.getComponent<RectPlacement>()->screenRect(), {110, 110, 380, 180});

    // Scale tweens act on the Transform: the child shrinks around the panel's pivot.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    // The panel's pivot is its lower-left corner at (100, 100), which stays put. The 10-unit
    // margin shrinks to 5, giving 105, and 380 x 180 becomes 190 x 90.
    expectRect(inner.getComponent<RectPlacement>()->screenRect(), {105, 105, 190, 90});
}

TEST_F(UiTest, CornerElementFollowsItsCornerWhenTheScreenChanges) {
    Canvas& canvas = makeCanvas();
    // With scaling off, a unit is a pixel. The left edge is then 1280 - 10 - 80 = 1190, and after
    // the resize 800 - 10 - 80 = 710, with the size still 80.
    canvas.scaleWithScreenSize = false;
    GameObject& go = element(canvas, "Pause", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 80}});
    RectPlacement& rp = *go.getComponent<RectPlacement>();
    expectRect(rp.screenRect(), {1190, 630, 80, 80});

    // The element already exists when the screen changes, so the following frame has to move it.
    Screen::setSize(800, 600);
    engine().step(1.0f / 60);
    expectRect(rp.screenRect(), {710, 510, 80, 80});
    // The stored offset from the corner must survive the move; only the place on screen changes.
    EXPECT_EQ(rp.anchoredPosition(), Vector2(-10, -10));
}

TEST_F(UiTest, ChangingAnchorsKeepsTheAnchoredPosition) {
    Canvas& canvas = makeCanvas();
    GameObject& go = element(canvas, "E", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {100, 100}});
    RectPlacement& rp = *go.getComponent<RectPlacement>();
    // The offset (30, 40) was measured from the canvas centre and now counts from its lower-left
    // corner. The numbers are kept, so the element jumps, and its centred pivot leaves the rect
    // starting at (-20, -10).
    rp.setAnchors({0, 0}, {0, 0});
    EXPECT_EQ(rp.anchoredPosition(), Vector2(30, 40));
    expectRect(rp.screenRect(), {30 - 50, 40 - 50, 100, 100});
}

TEST_F(UiTest, WorldPositionUnderACanvasIsScreenPixels) {
    // A label made elsewhere and put under the canvas at a screen point (a "+5" over a pot).
    setScreen(2560, 1440);
    Canvas& canvas = makeCanvas();
    GameObject& label = engine().createObject("Label");
    label.addComponent<RectPlacement>().setSizeDelta({60, 20});
    label.addComponent<Text>();
    label.transform().setParent(&canvas.transform(), false);
    // The position is set on the Transform after parenting, and the frame that follows must keep
    // it rather than restore the earlier anchored place.
    label.transform().setPosition(UiSystem::screenToUiWorld({700, 300, 12}));
    engine().step(1.0f / 60);

    // 60 x 20 units at scale 2, centred on the pixel given.
    expectRect(label.getComponent<RectPlacement>()->screenRect(), {640, 280, 120, 40});
    // The conversion back returns the same pixel after the layout has run, so the two functions
    // undo each other in x and y.
    EXPECT_EQ(UiSystem::uiWorldToScreen(label.transform().position()), Vector2(700, 300));
    // Local points count from the canvas centre, which is pixel (1280, 720) here. 200 pixels to
    // the right is 100 units at scale 2.
    EXPECT_EQ(UiSystem::screenToLocal(canvas.transform(), {1280 + 200, 720}), Vector2(100, 0));
}

TEST_F(UiTest, RotatedElementIsHitWhereItIsDrawn) {
    Canvas& canvas = makeCanvas();
    GameObject& bar = element(canvas, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20}});
    // The quarter turn stands the 200 x 20 bar upright, so it covers x 630 to 650 and y 260 to
    // 460.
    bar.transform().setLocalEulerAngles({0, 0, 90});
    const RectPlacement& rp = *bar.getComponent<RectPlacement>();
    EXPECT_TRUE(rp.containsScreenPoint({640, 360 + 90}));
    // 90 pixels to the right would be inside the unturned bar, which reached x 740, so a hit test
    // that ignored the rotation would fail here.
    EXPECT_FALSE(rp.containsScreenPoint({640 + 90, 360}));
}

TEST_F(UiTest, PlacementFromSceneDataDoesNotDependOnFieldOrder) {
    // anchoredPosition is written before the anchors and pivot it is measured from.
    writeScene("Rects", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
         "children": [
            {"name": "Coins", "components": [{"type": "RectPlacement", "anchoredPosition": [20, -20],
                "sizeDelta": [200, 60], "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]}],
             "children": [{"name": "Label", "components": [
                {"type": "RectPlacement", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "120", "fontSize": 30, "alignment": "MiddleRight"}]}]}]}]})");
    ASSERT_TRUE(start("Rects"));
    // Resizing after the load doubles the scale: the offset of 20 units becomes 40 pixels and the
    // height of 60 becomes 120. The top-left pivot puts the bottom edge at 1440 - 40 - 120 = 1280.
    Screen::setSize(2560, 1440);
    GameObject* coins = engine().find("Canvas/Coins");
    ASSERT_NE(coins, nullptr);
    expectRect(coins->getComponent<RectPlacement>()->screenRect(), {40, 1440 - 40 - 120, 400, 120});
    const Text* label = engine().find("Canvas/Coins/Label")->getComponent<Text>();
    EXPECT_EQ(label->alignment(), TextAlignment::MiddleRight);
    // The label has full-stretch anchors and no size of its own, so it must share the rect of its
    // parent.
    expectRect(label->screenRect(), {40, 1440 - 40 - 120, 400, 120});
}

TEST_F(UiTest, CopyOfALiveElementLandsWhereTheOriginalIs) {
    setScreen(1920, 1080);
    Canvas& canvas = makeCanvas();
    // Anchored to the lower-right corner, so a copy that lost its anchors or pivot would land
    // somewhere else.
    GameObject& card = element(canvas, "Card", {{1, 0}, {1, 0}, {1, 0}, {-30, 40}, {250, 90}});
    Text& label = card.addComponent<Text>();
    label.setText("+5");
    label.setAlignment(TextAlignment::LowerRight);

    // The original has already been laid out at scale 1.5, and the copy goes under the same
    // parent. Scaling or offsetting it a second time would show up in the rect comparison.
    GameObject* copy = engine().instantiate(card, &canvas.transform());
    ASSERT_NE(copy, nullptr);
    const RectPlacement& rp = *copy->getComponent<RectPlacement>();
    expectRect(rp.screenRect(), card.getComponent<RectPlacement>()->screenRect());
    // The offset is copied in canvas units; -45 and 60 would mean that the scale had been applied
    // to it.
    EXPECT_EQ(rp.anchoredPosition(), Vector2(-30, 40));
    EXPECT_EQ(copy->getComponent<Text>()->text(), "+5");
    EXPECT_EQ(copy->getComponent<Text>()->alignment(), TextAlignment::LowerRight);
}

TEST_F(UiTest, HiddenPanelMovedBeforeItIsShownStaysWhereItWasMoved) {
    // A settings menu that starts hidden and off to the side, slid in before it is first shown.
    writeScene("Slide", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Settings", "active": false, "components": [
            {"type": "RectPlacement", "anchoredPosition": [-2000, 0], "sizeDelta": [400, 300]}]}]}]})");
    ASSERT_TRUE(start("Slide"));
    // The panel is inactive, so it is looked up through its parent's Transform, which must return
    // inactive children as well.
    Transform* hidden = engine().find("Canvas")->transform().find("Settings");
    ASSERT_NE(hidden, nullptr);
    GameObject* menu = &hidden->gameObject();
    // The placement has to be reflected in the Transform while the panel is still hidden.
    // Otherwise the code below would start from a position unrelated to -2000.
    EXPECT_EQ(menu->transform().localPosition().x, -2000);
    Vector3 p = menu->transform().localPosition();
    // Only x changes; y and z are written back as they were read.
    p.x = 0;
    menu->transform().setLocalPosition(p);
    // The first activation must not put back the -2000 from the scene data. With the offset at 0
    // the 400 x 300 panel sits centred on (640, 360).
    menu->setActive(true);
    engine().step(1.0f / 60);
    expectRect(menu->getComponent<RectPlacement>()->screenRect(), {640 - 200, 360 - 150, 400, 300});
}

}  // namespace
}  // namespace uitest
