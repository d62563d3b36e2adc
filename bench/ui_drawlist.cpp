// The UI draw list the front end reads every frame: a full menu (about 300 graphics) asked for
// its list when nothing changed, after a label changed, and while a button is pressed and
// released; and how many heap allocations each costs once warm (counted with a replaced global
// operator new, reported as allocs_per_call). BM_MenuFrameDrawn plays the same menu through the
// front end (step, collect, draw into a hidden offscreen window) and counts the labels laid out
// and the allocations per frame: every label unchanged, one label changing a frame, and beside
// them the cost of laying out every label each frame (the baseline: the front end before it kept
// layouts); compare their CPU times.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench_ui_drawlist
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/input/InputFeed.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;

struct Menu {
    std::unique_ptr<Engine> engine;
    Text* coins = nullptr;
    Vector2 firstButton{0, 0};
};

// Ten panels of ten buttons, each a rounded image with a label, plus a few labels per panel.
Menu buildMenu() {
    Menu m;
    m.engine = std::make_unique<Engine>();
    Engine& e = *m.engine;
    Screen::setSize(1920, 1080);
    GameObject& root = e.createObject("Canvas");
    root.addComponent<Canvas>().referenceResolution = {1920, 1080};
    for (int p = 0; p < 10; ++p) {
        GameObject& panel = e.createObject("Panel" + std::to_string(p), &root);
        RectPlacement& pr = panel.addComponent<RectPlacement>();
        pr.setAnchors({0.05f * p, 0}, {0.05f * p + 0.5f, 1});
        pr.setSizeDelta({-20, -20});
        Image& bg = panel.addComponent<Image>();
        bg.setShape(ImageShape::RoundedRectangle);
        bg.setCornerRadius(24);
        for (int b = 0; b < 10; ++b) {
            GameObject& btn = e.createObject("Button" + std::to_string(b), &panel);
            RectPlacement& br = btn.addComponent<RectPlacement>();
            br.setAnchors({0, 1}, {0, 1});
            br.setPivot({0, 1});
            br.setAnchoredPosition({20.0f + 90 * (b % 5), -20.0f - 90 * (b / 5)});
            br.setSizeDelta({80, 80});
            btn.addComponent<Image>().setShape(ImageShape::RoundedRectangle);
            btn.addComponent<Button>();
            GameObject& label = e.createObject("Label", &btn);
            label.addComponent<RectPlacement>().stretchToParent();
            Text& t = label.addComponent<Text>();
            t.setText("Level " + std::to_string(p * 10 + b + 1));
            t.setFontSize(20);
        }
        for (int l = 0; l < 8; ++l) {
            GameObject& label = e.createObject("Info" + std::to_string(l), &panel);
            label.addComponent<RectPlacement>().setAnchoredPosition({0, -200.0f - 30 * l});
            label.addComponent<Text>().setText("information line " + std::to_string(l));
        }
    }
    GameObject& coins = e.createObject("Coins", &root);
    coins.addComponent<RectPlacement>();
    m.coins = &coins.addComponent<Text>();
    m.coins->setText("0");
    e.step(1.0f / 60);
    const Rect r = e.find("Canvas/Panel0/Button0")->getComponent<RectPlacement>()->screenRect();
    m.firstButton = {r.x + r.width / 2, r.y + r.height / 2};
    return m;
}

void reportAllocs(benchmark::State& state, const benchsupport::AllocationScope& running) {
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(running.count()) / static_cast<double>(state.iterations()));
}

void BM_DrawListUnchanged(benchmark::State& state) {
    Menu m = buildMenu();
    UiSystem& ui = m.engine->system<UiSystem>();
    state.counters["items"] = static_cast<double>(ui.drawList().size());
    const benchsupport::AllocationScope running;
    for (auto _ : state) benchmark::DoNotOptimize(ui.drawList().data());
    reportAllocs(state, running);
}
BENCHMARK(BM_DrawListUnchanged);

void BM_DrawListAfterLabelChange(benchmark::State& state) {
    Menu m = buildMenu();
    UiSystem& ui = m.engine->system<UiSystem>();
    // Warm: the coin label's string reaches the longest text used below.
    m.coins->setText("99999");
    ui.drawList();
    int n = 0;
    char text[8];
    const benchsupport::AllocationScope running;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%d", n++ % 100000);
        m.coins->setText(text);
        benchmark::DoNotOptimize(ui.drawList().data());
    }
    reportAllocs(state, running);
}
BENCHMARK(BM_DrawListAfterLabelChange);

void BM_PressAndRelease(benchmark::State& state) {
    Menu m = buildMenu();
    UiSystem& ui = m.engine->system<UiSystem>();
    ui.pointerDown(m.firstButton, 1);
    ui.pointerUp(m.firstButton, 1);
    const benchsupport::AllocationScope running;
    for (auto _ : state) {
        ui.pointerDown(m.firstButton, 1);
        benchmark::DoNotOptimize(ui.drawList().data());
        ui.pointerUp(m.firstButton, 1);
        benchmark::DoNotOptimize(ui.drawList().data());
    }
    reportAllocs(state, running);
}
BENCHMARK(BM_PressAndRelease);

// Arg 0: every label unchanged; 1: the coin label changes every frame; 2 (the baseline): every
// label laid out again each frame on top, as the renderer did before it kept layouts.
void BM_MenuFrameDrawn(benchmark::State& state) {
    const bool changing = state.range(0) == 1;
    const bool layOutAll = state.range(0) == 2;
    Menu m = buildMenu();
    platform::FrontendOptions fo;
    fo.window.width = 1920;
    fo.window.height = 1080;
    fo.window.hidden = true;
    fo.window.vsync = false;
    fo.audio = false;
    fo.forceOffscreen = true;
    std::string error;
    auto frontend = platform::Frontend::open(fo, error);
    if (!frontend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    const platform::FeedState feed;
    const platform::FontAtlas* font = frontend->renderer().font();
    std::vector<platform::GlyphQuad> glyphs;
    uint64_t baselineLayouts = 0;
    int n = 0;
    char text[8];
    auto frame = [&] {
        if (changing) {
            std::snprintf(text, sizeof text, "%d", n++ % 100000);
            m.coins->setText(text);
        }
        m.engine->step(1.0f / 60);
        frontend->render(*m.engine, feed);
        if (layOutAll && font)
            for (const platform::UiItem& it : frontend->lastFrame().ui)
                if (it.kind == platform::UiItem::Kind::Text) {
                    glyphs.clear();
                    font->layout(it.text, it.fontSize, it.bold, it.wrap, it.align, it.valign, it.x, it.y,
                                 it.width, it.height, glyphs);
                    benchmark::DoNotOptimize(glyphs.data());
                    ++baselineLayouts;
                }
    };
    // Warm: buffers grown, every label laid out once, the coin label's string at its longest, and
    // the GL driver done compiling the fast paths it makes for shaders after their first uses.
    m.coins->setText("99999");
    for (int i = 0; i < 120; ++i) frame();
    const platform::TextLayouts& layouts = frontend->renderer().textLayouts();
    const uint64_t layoutsBefore = layouts.layoutCount() + baselineLayouts;
    const benchsupport::AllocationScope running;
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(running.count()) / static_cast<double>(state.iterations());
    state.counters["layouts_per_frame"] =
        static_cast<double>(layouts.layoutCount() + baselineLayouts - layoutsBefore) /
        static_cast<double>(state.iterations());
    int labels = 0;
    for (const platform::UiItem& it : frontend->lastFrame().ui)
        labels += it.kind == platform::UiItem::Kind::Text;
    state.counters["labels"] = labels;
}
BENCHMARK(BM_MenuFrameDrawn)->ArgName("labels")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
