// Pointer routing: which control a press and release reaches, what blocks it, programmatic clicks
// and designer-wired listeners.
#include <functional>

#include "UiFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace uitest {

// The receiving end of designer wiring: a menu handler taking the level number as text.
class LevelMenu : public Behaviour {
public:
    std::vector<std::string> played;
    int quick = 0;
    // The argument stays text, so the "3" in the wiring arrives as a string and not as a number.
    void PlayGames(std::string level) { played.push_back(std::move(level)); }
    void QuickPlay() { ++quick; }
};

// The scene text in WiredListenersReceiveTheirConstantArgument finds the class and its handlers by
// these names.
ENGINE_REGISTER_AT_START(LevelMenu, "UiTestLevelMenu") {
    t.op("PlayGames", &LevelMenu::PlayGames);
    t.op("QuickPlay", &LevelMenu::QuickPlay);
}

namespace {

const Place kLeft{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, 0}, {200, 100}};  // x 490..690
const Place kRight{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 100}};  // x 590..790
// On a 1280 by 720 screen both buttons cover y 310..410 and share x 590..690, so this point hits
// both. The next one, at x 520, lies left of where kRight begins.
const Vector2 kOverlap{640, 360};
const Vector2 kLeftOnly{520, 360};

TEST_F(UiTest, ClickOnOverlappingButtonsReachesOnlyTheTopmost) {
    Canvas& canvas = makeCanvas();
    int left = 0, right = 0;
    button(canvas.gameObject(), "Left", kLeft, &left);
    button(canvas.gameObject(), "Right", kRight, &right);  // later sibling: drawn on top

    EXPECT_TRUE(ui().clickAt(kOverlap));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);

    EXPECT_TRUE(ui().clickAt(kLeftOnly));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    // No control lies at this point, so clickAt() reports false and neither counter moves.
    EXPECT_FALSE(ui().clickAt({10, 10}));
    EXPECT_EQ(left + right, 2);
}

TEST_F(UiTest, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    // The popup is made first, so if creation order decided, the HUD would cover it. Its sorting
    // order of 10 against 0 has to win, with both buttons in the same place.
    Canvas& popup = makeCanvas("Popup", {1280, 720}, 0, 10);
    Canvas& hud = makeCanvas("Hud", {1280, 720}, 0, 0);
    int onPopup = 0, onHud = 0;
    button(popup.gameObject(), "Ok", kLeft, &onPopup);
    button(hud.gameObject(), "Pause", kLeft, &onHud);

    ui().clickAt(kOverlap);
    EXPECT_EQ(onPopup, 1);
    EXPECT_EQ(onHud, 0);
}

// One way to make a button unclickable. spoil gets the button and its parent panel and changes
// whichever of them the case is about.
struct BlockedCase {
    const char* what;
    std::function<void(Button& top, GameObject& panel)> spoil;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of raw bytes.
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.what; }

class BlockedTable : public UiTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedTable, ButtonGetsNothing) {
    Canvas& canvas = makeCanvas();
    // Anchors from 0 to 1 with no extra size stretch the panel over the whole canvas, so kLeft
    // covers the same pixels as it would directly under the canvas.
    GameObject& panel = element(canvas, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    int clicks = 0;
    Button& b = button(panel, "Play", kLeft, &clicks);
    GetParam().spoil(b, panel);

    ui().clickAt(kOverlap);
    // The two programmatic routes, by object and by path, must refuse just as the pointer does.
    // Otherwise code could trigger a button that the player cannot.
    EXPECT_FALSE(ui().click(b.gameObject()));
    EXPECT_FALSE(ui().click("Canvas/Panel/Play"));
    EXPECT_EQ(clicks, 0);
}

// The last lambda turns what into the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pointer, BlockedTable,
    testing::Values(BlockedCase{"not_interactable", [](Button& b, GameObject&) { b.setInteractable(false); }},
                    BlockedCase{"component_disabled", [](Button& b, GameObject&) { b.setEnabled(false); }},
                    BlockedCase{"parent_inactive", [](Button&, GameObject& p) { p.setActive(false); }},
                    BlockedCase{
                        "group_not_interactable",
                        [](Button&, GameObject& p) { p.addComponent<CanvasGroup>().setInteractable(false); }},
                    BlockedCase{"canvas_disabled",
                                [](Button& b, GameObject&) {
                                    b.gameObject().getComponentInParent<Canvas>()->setEnabled(false);
                                }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UiTest, WhatIsOnTopBlocksTheButtonUnderIt) {
    Canvas& canvas = makeCanvas();
    int under = 0, top = 0;
    button(canvas.gameObject(), "Under", kLeft, &under);
    Button& over = button(canvas.gameObject(), "Over", kRight, &top);
    over.setInteractable(false);
    ui().clickAt(kOverlap);
    EXPECT_EQ(under + top, 0) << "a disabled button still covers the one below";

    // A transparent full-screen panel blocks too, unless it is no raycast target.
    over.gameObject().setActive(false);
    // The covering button is inactive by now, so the veil alone stands between the pointer and
    // "Under".
    GameObject& veil = element(canvas, "Veil", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image& veilImage = veil.addComponent<Image>();
    veilImage.setColor(Color::clear());
    ui().clickAt(kOverlap);
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(ui().isPointerOverUi(kOverlap));

    // From here the hit test passes through the veil, and the same click that did nothing before
    // reaches the button.
    veilImage.setRaycastTarget(false);
    ui().clickAt(kOverlap);
    EXPECT_EQ(under, 1);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    Canvas& canvas = makeCanvas();
    int left = 0, right = 0;
    // With anchors and pivot in the corner, A covers x 0..100 and B x 200..300, both y 0..100. The
    // pointer therefore crosses a gap between them.
    Button& a = button(canvas.gameObject(), "A", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}}, &left);
    button(canvas.gameObject(), "B", {{0, 0}, {0, 0}, {0, 0}, {200, 0}, {100, 100}}, &right);

    ui().pointerDown({50, 50});
    EXPECT_TRUE(a.isPressed());
    ui().pointerMove({250, 50});
    // The press belongs to A and the release falls on B, so neither clicks, yet A must still drop
    // its pressed state.
    ui().pointerUp({250, 50});
    EXPECT_EQ(left + right, 0);
    EXPECT_FALSE(a.isPressed());

    // Wandering off and coming back before the release still clicks.
    ui().pointerDown({50, 50});
    ui().pointerMove({250, 50});
    ui().pointerMove({60, 60});
    ui().pointerUp({60, 60});
    EXPECT_EQ(left, 1);

    ui().pointerDown({50, 50});
    // Cancelling ends the press without a click, even though the pointer is still over the button.
    ui().pointerCancel();
    EXPECT_EQ(left, 1);
}

TEST_F(UiTest, ChildLabelPassesThePressToItsButton) {
    Canvas& canvas = makeCanvas();
    int clicks = 0;
    Button& b = button(canvas.gameObject(), "Play", kLeft, &clicks);
    // The label fills its button and lies on top of it, so the press meets the label first and has
    // to find its way up to the parent.
    GameObject& label = element(b.gameObject(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label.addComponent<Text>().setText("Play");

    ui().clickAt(kLeftOnly);
    // Passing the child object works like pressing it. Together with the pointer click that makes
    // two.
    EXPECT_TRUE(ui().click(label));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, WiredListenersReceiveTheirConstantArgument) {
    writeScene("Menu", R"({"objects": [
        {"name": "Menu", "components": [{"type": "UiTestLevelMenu"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Level3", "components": [
                {"type": "RectPlacement", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [100, 100], "sizeDelta": [120, 120]},
                {"type": "Image", "shape": "RoundedRectangle", "cornerRadius": 16},
                {"type": "Button", "onClick": [
                    {"target": "Menu", "op": "PlayGames", "arg": "3"},
                    {"target": "Menu", "component": "UiTestLevelMenu", "op": "QuickPlay"}]}]}]}]})");
    // Must be an ASSERT: the lines below dereference what find() returns.
    ASSERT_TRUE(start("Menu"));
    auto* menu = engine().find("Menu")->getComponent<LevelMenu>();
    auto* button = engine().find("Canvas/Level3")->getComponent<Button>();
    int fromCode = 0;
    // A listener added in code joins the wired ones and does not replace them.
    button->onClick.addListener([&] { ++fromCode; });

    EXPECT_TRUE(ui().click("Canvas/Level3"));
    // The button covers 100..220 on both axes, so this is its centre. Both clicks run all three
    // listeners, hence two of everything.
    EXPECT_TRUE(ui().clickAt({160, 160}));
    EXPECT_EQ(menu->played, (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(menu->quick, 2);
    EXPECT_EQ(fromCode, 2);
}

TEST_F(UiTest, MouseAndTouchesFromTheInputModuleClick) {
    Canvas& canvas = makeCanvas();
    int clicks = 0;
    button(canvas.gameObject(), "Play", kLeft, &clicks);
    // Covers the origin, so a mouse wrongly taken to be at (0, 0) would count as over the UI and
    // fail the check below.
    element(canvas, "Corner", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}}).addComponent<Image>();
    InputSource& in = engine().system<InputSystem>().source();
    engine().runFrames(2);
    EXPECT_FALSE(ui().isPointerOverUi()) << "a mouse that never moved is nowhere, not at (0, 0)";

    in.setMousePosition(kLeftOnly);
    in.setMouseButton(0, true);
    // The UI sees a change of the input source only when a frame runs, so press and release each
    // get a step of their own.
    engine().step(1.0f / 60);
    EXPECT_TRUE(ui().isPointerOverUi());
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    in.setMouseButton(0, false);
    engine().step(1.0f / 60);
    EXPECT_EQ(clicks, 1);

    // Takes the mouse off both controls, so that the clicks that follow can come only from the
    // fingers.
    in.setMousePosition({300, 700});
    engine().step(1.0f / 60);
    EXPECT_FALSE(ui().isPointerOverUi());

    in.touchBegin(3, kLeftOnly);
    engine().step(1.0f / 60);
    in.touchEnd(3, kLeftOnly);
    engine().step(1.0f / 60);
    EXPECT_EQ(clicks, 2);

    // A finger that slides off before lifting does not click.
    in.touchBegin(4, kLeftOnly);
    engine().step(1.0f / 60);
    // The finger moves while still down and lifts outside the button, so the count stays at 2.
    in.touchMove(4, {300, 700});
    engine().step(1.0f / 60);
    in.touchEnd(4, {300, 700});
    engine().step(1.0f / 60);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace uitest
