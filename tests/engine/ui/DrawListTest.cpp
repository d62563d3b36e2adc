// What the front end is given to draw: order, visibility, final colours and sizes, and that an
// unchanged UI is not rebuilt.
#include <algorithm>

#include "UiFixture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// Reduces the draw list to object names, bottom item first, so that one comparison covers both the
// order and which objects are present.
std::vector<std::string> namesOf(UiSystem& ui) {
    std::vector<std::string> out;
    for (const UiDrawItem& it : ui.drawList()) out.push_back(it.object->name());
    return out;
}

TEST_F(UiTest, DrawOrderIsCanvasOrderThenHierarchy) {
    // Top is created first but has the higher sorting order, so a list built in creation order
    // would fail.
    Canvas& top = makeCanvas("Top", {1280, 720}, 0, 5);
    Canvas& base = makeCanvas("Base", {1280, 720}, 0, -1);
    element(top, "Popup").addComponent<Image>();
    GameObject& panel = element(base, "Panel");
    panel.addComponent<Image>();
    element(panel, "PanelChild").addComponent<Text>().setText("x");
    element(base, "Later").addComponent<Image>();
    GameObject& hidden = element(base, "Hidden");
    hidden.addComponent<Image>();
    hidden.setActive(false);
    // Fully transparent, so it must not appear in any of the three lists although its object stays
    // active throughout.
    element(base, "Clear").addComponent<Image>().setColor(Color::clear());

    // Base, at -1, comes before Top, at 5. Within Base a parent precedes its child, and the child
    // precedes the parent's next sibling.
    EXPECT_EQ(namesOf(ui()), (std::vector<std::string>{"Panel", "PanelChild", "Later", "Popup"}));

    // Moving a sibling first puts it underneath; raising a canvas puts it on top.
    engine().find("Base/Later")->transform().setAsFirstSibling();
    // 9 exceeds Top's 5. The order is written straight to the field, and the next request for the
    // list has to pick it up without a frame in between.
    base.sortingOrder = 9;
    EXPECT_EQ(namesOf(ui()), (std::vector<std::string>{"Popup", "Later", "Panel", "PanelChild"}));

    hidden.setActive(true);
    // Disabling the canvas component takes Popup out of the list, while Hidden, now active, takes
    // its sibling place after Panel.
    top.setEnabled(false);
    EXPECT_EQ(namesOf(ui()), (std::vector<std::string>{"Later", "Panel", "PanelChild", "Hidden"}));
}

TEST_F(UiTest, ItemsCarryPixelSizesAndFinalColours) {
    setScreen(2560, 1440);  // canvas scale 2
    Canvas& canvas = makeCanvas();
    // 10, 10, 300 and 200 are canvas units; at scale 2 the item must carry 20, 20, 600 and 400
    // pixels.
    GameObject& card = element(canvas, "Card", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {300, 200}});
    Image& bg = card.addComponent<Image>();
    bg.setShape(ImageShape::RoundedRectangle);
    bg.setCornerRadius(12);
    bg.setColor({0.2f, 0.4f, 0.8f, 0.5f});
    // The group multiplies the alpha of its own object and of the children: 0.5 x 0.5 = 0.25 for
    // the card, and 0.5 for the title, whose own colour is left alone. The blue channel stays 0.8.
    card.addComponent<CanvasGroup>().setAlpha(0.5f);
    GameObject& title = element(card, "Title", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Text& text = title.addComponent<Text>();
    text.setText("Level 3");
    text.setFontSize(24);
    text.setAlignment(TextAlignment::MiddleCenter);
    text.setBold(true);
    GameObject& icon = element(card, "Icon");
    Image& sprite = icon.addComponent<Image>();
    sprite.setShape(ImageShape::Sprite);
    sprite.setSprite("heart");

    auto list = ui().drawList();
    // A fatal check, because the lines below index the list. The order is the card, then its
    // children Title and Icon.
    ASSERT_EQ(list.size(), 3u);
    const UiDrawItem& c = list[0];
    EXPECT_EQ(c.kind, UiDrawKind::RoundedRect);
    expectRect(c.rect, {20, 20, 600, 400});
    EXPECT_FLOAT_EQ(c.cornerRadius, 24);
    EXPECT_FLOAT_EQ(c.color.a, 0.25f);
    EXPECT_FLOAT_EQ(c.color.b, 0.8f);
    const UiDrawItem& t = list[1];
    EXPECT_EQ(t.kind, UiDrawKind::Text);
    EXPECT_EQ(t.text, "Level 3");
    // Font size and corner radius are scaled like the rect: 24 x 2 = 48 here, 12 x 2 = 24 for the
    // card.
    EXPECT_FLOAT_EQ(t.fontSize, 48);
    EXPECT_EQ(t.alignment, TextAlignment::MiddleCenter);
    EXPECT_TRUE(t.bold);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);
    EXPECT_EQ(list[2].kind, UiDrawKind::Sprite);
    EXPECT_EQ(list[2].sprite, "heart");
}

TEST_F(UiTest, PressedButtonShowsItsStateAndTint) {
    Canvas& canvas = makeCanvas();
    int clicks = 0;
    Button& b = button(canvas.gameObject(), "Play", {}, &clicks);
    // The normal colour is not set here; the check after the pointer leaves expects it to be full
    // white in the red channel.
    ColorBlock colors;
    colors.highlighted = {0.9f, 0.9f, 0.9f, 1};
    colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    colors.disabled = {1, 1, 1, 0.4f};
    b.setColors(colors);

    ui().pointerDown({640, 360});
    // Copied out of the list, so the two checks read the item as it was while the button was held.
    UiDrawItem pressed = ui().drawList()[0];
    EXPECT_TRUE(pressed.pressed);
    EXPECT_FLOAT_EQ(pressed.color.r, 0.5f);
    ui().pointerUp({640, 360});
    // Released, the mouse still hovers the button.
    EXPECT_FALSE(ui().drawList()[0].pressed);
    EXPECT_TRUE(ui().drawList()[0].hovered);
    EXPECT_FLOAT_EQ(ui().drawList()[0].color.r, 0.9f);
    // This point is off the centred button, so the hover tint has to give way to the normal
    // colour.
    ui().pointerMove({5, 5});
    EXPECT_FLOAT_EQ(ui().drawList()[0].color.r, 1);

    b.setInteractable(false);
    EXPECT_FALSE(ui().drawList()[0].interactable);
    EXPECT_FLOAT_EQ(ui().drawList()[0].color.a, 0.4f);
}

TEST_F(UiTest, UnchangedUiIsNotRebuilt) {
    Canvas& canvas = makeCanvas();
    Text& label = element(canvas, "Coins").addComponent<Text>();
    label.setText("10");
    // One frame lets the new canvas and label settle, so the version taken next is a stable
    // baseline.
    engine().step(1.0f / 60);
    const uint64_t v = ui().drawListVersion();
    engine().runFrames(3);
    EXPECT_EQ(ui().drawListVersion(), v);
    label.setText("10");
    EXPECT_EQ(ui().drawListVersion(), v) << "the same text again changes nothing";
    label.setText("11");
    // No frame is stepped after setText: the version must already differ when it is asked for. How
    // far it advances is not fixed.
    EXPECT_NE(ui().drawListVersion(), v);
    EXPECT_EQ(ui().drawList()[0].text, "11");
}

TEST_F(UiTest, AlphaTweenFadesImagesAndLabels) {
    Canvas& canvas = makeCanvas();
    GameObject& overlay = element(canvas, "Overlay");
    Image& image = overlay.addComponent<Image>();
    image.setColor({0, 0, 0, 0});
    Text& label = element(canvas, "Label").addComponent<Text>();

    Tweens::alphaTo(overlay, 0.5f, 1.0f);
    Tweens::alphaTo(label.gameObject(), 0.0f, 1.0f);
    // Halfway through the one-second tweens the alphas need only lie strictly between start and
    // end, so the test does not depend on the easing curve.
    engine().runFor(0.5f);
    EXPECT_GT(image.color().a, 0);
    EXPECT_LT(image.color().a, 0.5f);
    EXPECT_GT(label.color().a, 0);
    EXPECT_LT(label.color().a, 1);
    // This brings the total to 1.1 seconds, past the end of both tweens, so the final values can
    // be checked against their targets.
    engine().runFor(0.6f);
    EXPECT_FLOAT_EQ(image.color().a, 0.5f);
    EXPECT_EQ(image.color().r, 0) << "an alpha tween leaves the colour alone";
    EXPECT_FLOAT_EQ(label.color().a, 0);

    // The faded label is gone from the draw list; the overlay is drawn at its new alpha.
    auto list = ui().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);
}

}  // namespace
}  // namespace uitest
