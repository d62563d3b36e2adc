// Value controls: sliders (range, whole numbers, dragging, notifications), toggles and progress
// bars.
#include "UiFixture.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

// A 400 x 40 slider from x 100 to 500, at the bottom left.
const Place kTrack{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40}};

// One row of the clamp-and-round table. The range and the whole-number flag are in place before
// set is applied, so expected is what remains of set after clamping and rounding.
struct SliderCase {
    const char* what;
    float min, max;
    bool whole;
    float set;
    float expected;
    bool notifies;  // false when the value was already there
};
// GoogleTest finds this overload through the argument's namespace and prints the row's label in
// failure messages instead of its raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.what; }

class SliderValues : public UiTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, ClampsAndRounds) {
    const SliderCase& c = GetParam();
    Canvas& canvas = makeCanvas();
    Slider& s = element(canvas, "S", kTrack).addComponent<Slider>();
    s.setRange(c.min, c.max);
    s.setWholeNumbers(c.whole);
    std::vector<float> reported;
    // Attached after the range and rounding are set, so a value moved by those two calls is not
    // recorded. In below_stays_at_min the range 2..8 has already put the value at 2, so -5 clamps
    // to 2 and reports nothing.
    s.onValueChanged.addListener([&](float v) { reported.push_back(v); });
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expected);
    // Comparing the whole vector also catches a second report for the same change, and a report
    // carrying the raw input: for 6.6 it must hold 7.
    EXPECT_EQ(reported, c.notifies ? std::vector<float>{c.expected} : std::vector<float>{});
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderValues,
                         testing::Values(SliderCase{"inside", 0, 1, false, 0.4f, 0.4f, true},
                                         SliderCase{"above", 0, 1, false, 3, 1, true},
                                         SliderCase{"below_stays_at_min", 2, 8, false, -5, 2, false},
                                         SliderCase{"whole_rounds", 0, 10, true, 6.6f, 7, true},
                                         SliderCase{"whole_clamps", 0, 10, true, 12.4f, 10, true},
                                         SliderCase{"whole_fraction_range", 0.5f, 3.5f, true, 3.4f, 3, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(UiTest, SliderFollowsThePointerAndReportsEachChange) {
    Canvas& canvas = makeCanvas();
    GameObject& go = element(canvas, "Volume", kTrack);
    go.addComponent<Image>();
    Slider& s = go.addComponent<Slider>();
    // Anchors at opposite corners with no extra size make the fill cover the whole slider.
    GameObject& fill = element(go, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image& fillImage = fill.addComponent<Image>();
    s.setFillImage(&fillImage);
    s.setRange(0, 10);
    std::vector<float> reported;
    s.onValueChanged.addListener([&](float v) { reported.push_back(v); });

    // The press alone sets the value, before any move: (200 - 100) / 400 = 0.25 of the range
    // 0..10.
    ui().pointerDown({200, 120});  // a quarter along
    EXPECT_FLOAT_EQ(s.value(), 2.5f);
    // The slider spans y 100 to 140, so this point misses it on both axes. The drag still belongs
    // to the slider, and x beyond 500 clamps to the maximum.
    ui().pointerMove({900, 500});  // dragged past the end, off the slider
    EXPECT_FLOAT_EQ(s.value(), 10);
    ui().pointerMove({300, 120});
    // The release repeats the last position, so the value stays 5 and no fourth report may appear
    // in the list below.
    ui().pointerUp({300, 120});
    EXPECT_FLOAT_EQ(s.value(), 5);
    EXPECT_EQ(reported, (std::vector<float>{2.5f, 10, 5}));
    EXPECT_FLOAT_EQ(fillImage.fillAmount(), 0.5f);
    EXPECT_EQ(fillImage.fillMethod(), FillMethod::Horizontal);

    s.setWholeNumbers(true);
    // x is 232, which is 3.3 on the range and rounds to 3.
    ui().pointerDown({100 + 400 * 0.33f, 120});
    EXPECT_FLOAT_EQ(s.value(), 3);

    s.setInteractable(false);
    // On a working slider x 480 would give 9.5, rounded to a whole number, so an unchanged 3 shows
    // that the press was ignored.
    ui().pointerDown({480, 120});
    EXPECT_FLOAT_EQ(s.value(), 3);
}

TEST_F(UiTest, SliderFromDataKeepsAValueWrittenBeforeItsRange) {
    // The value comes before minValue and maxValue on purpose: if it were clamped as soon as it
    // was read, the range in force at that moment could cut 40 down.
    writeScene("Settings",
               R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [{"type": "RectPlacement"},
            {"type": "Slider", "value": 40, "minValue": 0, "maxValue": 100, "wholeNumbers": true}]}]}]})");
    ASSERT_TRUE(start("Settings"));
    EXPECT_FLOAT_EQ(engine().find("Canvas/Volume")->getComponent<Slider>()->value(), 40);
}

TEST_F(UiTest, ToggleFlipsOnClickAndReports) {
    Canvas& canvas = makeCanvas();
    GameObject& go = element(canvas, "Sound", kTrack);
    go.addComponent<Image>();
    Toggle& t = go.addComponent<Toggle>();
    GameObject& check = element(go, "Check");
    Image& mark = check.addComponent<Image>();
    t.setCheckGraphic(&mark);
    std::vector<bool> reported;
    t.onValueChanged.addListener([&](bool on) { reported.push_back(on); });

    // The first click turns the toggle off, so it starts out on. The check graphic is switched
    // through its enabled flag.
    ui().clickAt({120, 120});
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(mark.enabled());
    EXPECT_TRUE(ui().click(go));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(mark.enabled());
    // The silent setter must leave the list at the two entries made by the clicks.
    t.setIsOnWithoutNotify(false);
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ProgressBarDrivesItsFillAndClamps) {
    Canvas& canvas = makeCanvas();
    GameObject& bar = element(canvas, "Health", kTrack);
    Image& fill = bar.addComponent<Image>();
    ProgressBar& p = bar.addComponent<ProgressBar>();
    // 0.3 of the 400-pixel bar is 120 pixels, measured from its left edge at x 100.
    p.setValue(3.0f / 10.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.3f);
    expectRect(fill.filledScreenRect(), {100, 100, 120, 40});
    // Clamping yields the bound itself, so the checks at both ends can compare exactly.
    p.setValue(-0.01f);
    EXPECT_EQ(p.value(), 0);
    EXPECT_EQ(fill.fillAmount(), 0);
    p.setValue(1.5f);
    EXPECT_EQ(fill.fillAmount(), 1);
}

}  // namespace
}  // namespace uitest
