// The main menu on every phone shape: the home page, the level list and every panel are laid out
// as the renderer draws them, and no two texts or buttons may overlap or leave the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/MainSceneControl.h"
#include "platform/sdl/Font.h"
#include "support/TempDir.h"

namespace rendertest {
namespace {

// Runs the menu headless at several screen sizes and checks the geometry of what it would draw,
// without reading any pixels. boxes() turns the UI draw list and the buttons into pixel
// rectangles, and expectClean() steps the app one frame and tests those rectangles against the
// screen and against each other. The test walks the menu through its pages and panels, calling
// expectClean() in each state, and ends with the advert note over the coins panel. Both helpers
// take an object to limit the check to its subtree, or null for the whole menu.
struct Shape {
    const char* name;
    int width, height;
};
// googletest finds this by argument lookup and uses it to print the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Rectangles in pixels, top-left origin.
struct Box {
    // Also read by the shadow check, which relies on the form "text '...' (path)": the "text "
    // prefix marks a label, and the part before " (" is compared.
    std::string what;
    const engine::GameObject* object;
    float x0, y0, x1, y1;
};

// The walk starts at `inner` itself, so an object counts as below itself. A label and a button on
// the same object are therefore treated as nested.
bool isBelow(const engine::GameObject* inner, const engine::GameObject* outer) {
    for (const engine::Transform* t = &inner->transform(); t; t = t->parent())
        if (&t->gameObject() == outer) return true;
    return false;
}

class MenuLayoutTest : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        font_ = platform::FontAtlas::load(FONT_DIR);
        ASSERT_NE(font_, nullptr);
        app::AppOptions o;
        o.headless = true;
        o.scene = "MainScene";
        o.dataDir = (dir_.path() / "save").string();
        o.logLevel = "error";
        // A fixed clock keeps anything that depends on the date the same on every run.
        o.clock = "2024-05-01 12:00:00";
        o.windowWidth = GetParam().width;
        o.windowHeight = GetParam().height;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        // One frame has to run before the menu is looked up and measured.
        ASSERT_TRUE(app_->iterate());
        menu_ = app_->engine()->findObjectOfType<dragon::MainSceneControl>();
        ASSERT_NE(menu_, nullptr);
    }

    // What the player sees: every button's rect and every label's glyphs, laid out by the same
    // font code the renderer uses; with a panel open, only that panel's.
    std::vector<Box> boxes(const engine::GameObject* within) {
        std::vector<Box> out;
        engine::Engine& e = *app_->engine();
        const float h = static_cast<float>(GetParam().height);
        for (const engine::UiDrawItem& d : e.system<engine::UiSystem>().drawList()) {
            // An item without an object is skipped because both the path in the message and the
            // nesting test need one.
            if (d.kind != engine::UiDrawKind::Text || d.text.empty() || !d.object) continue;
            if (within && !isBelow(d.object, within)) continue;
            const int ha = engine::horizontalIndex(d.alignment), va = engine::verticalIndex(d.alignment);
            // The buffer is shared by all labels to reuse its storage; quads left from the
            // previous label would stretch this one's box.
            quads_.clear();
            font_->layout(d.text, d.fontSize, d.bold, d.wrap,
                          ha == 0   ? platform::TextAlign::Left
                          : ha == 1 ? platform::TextAlign::Center
                                    : platform::TextAlign::Right,
                          va == 0   ? platform::TextVAlign::Top
                          : va == 1 ? platform::TextVAlign::Middle
                                    : platform::TextVAlign::Bottom,
                          d.rect.x, h - (d.rect.y + d.rect.height), d.rect.width, d.rect.height, quads_);
            // Text that yields no glyphs would keep the inverted starting box below, which is no
            // real rectangle.
            if (quads_.empty()) continue;
            // The box starts inside out, so the first quad sets all four sides and the later ones
            // only widen it.
            Box b{"text '" + d.text + "' (" + d.object->path() + ")", d.object, 1e9f, 1e9f, -1e9f, -1e9f};
            for (const auto& q : quads_) {
                b.x0 = std::min(b.x0, q.x0);
                b.y0 = std::min(b.y0, q.y0);
                b.x1 = std::max(b.x1, q.x1);
                b.y1 = std::max(b.y1, q.y1);
            }
            out.push_back(b);
        }
        for (auto* button : e.findObjectsOfType<engine::Button>(false)) {
            const engine::GameObject& go = button->gameObject();
            if (within && !isBelow(&go, within)) continue;
            const auto* rp = go.getComponent<engine::RectPlacement>();
            if (!rp) continue;
            const engine::Rect r = rp->screenRect();
            // Screen rects have their origin at the lower left, so the top edge becomes h - (y +
            // height): on a 1080 high screen, y 100 and height 50 give 930 to 980.
            out.push_back({"button " + go.path(), &go, r.x, h - (r.y + r.height), r.x + r.width, h - r.y});
        }
        return out;
    }

    void expectClean(const std::string& state, const engine::GameObject* within) {
        // A frame has to pass first, so that what was just opened or closed is laid out before it
        // is measured.
        app_->iterate();
        const std::vector<Box> all = boxes(within);
        // An empty list would let every check below pass without testing anything. The assert
        // leaves only this helper; the calling test goes on.
        ASSERT_FALSE(all.empty()) << state;
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        constexpr float kSlack = 0.5f;
        for (size_t i = 0; i < all.size(); ++i) {
            const Box& a = all[i];
            EXPECT_TRUE(a.x0 >= -kSlack && a.y0 >= -kSlack && a.x1 <= w + kSlack && a.y1 <= h + kSlack)
                << state << ": " << a.what << " leaves the screen: " << a.x0 << "," << a.y0 << " - " << a.x1
                << "," << a.y1;
            // Starting after i takes each pair once and never compares a box with itself.
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Box& b = all[j];
                const bool nested = isBelow(a.object, b.object) || isBelow(b.object, a.object);
                // A text drawn twice, one a little off the other, is a drop shadow.
                const bool shadow =
                    a.what.rfind("text ", 0) == 0 && b.what.rfind("text ", 0) == 0 &&
                    a.what.substr(0, a.what.find(" (")) == b.what.substr(0, b.what.find(" ("));
                // The overlap is the nearer right edge minus the farther left edge: 10..50 and
                // 40..90 give 50 - 40 = 10, while boxes that are apart give a negative number.
                // Both axes must exceed one pixel, so edges that just touch through rounding do
                // not count.
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                if (ox > 1 && oy > 1 && !shadow) {
                    // A label in its own button must fit it; anything else must not touch.
                    if (nested) {
                        // If both boxes belong to one object, isBelow() holds either way and b is
                        // taken as the outer one. That is the button, since boxes() lists all
                        // labels before the buttons.
                        const Box& outer = isBelow(a.object, b.object) ? b : a;
                        const Box& inner = &outer == &a ? b : a;
                        EXPECT_TRUE(inner.x0 >= outer.x0 - kSlack && inner.x1 <= outer.x1 + kSlack &&
                                    inner.y0 >= outer.y0 - kSlack && inner.y1 <= outer.y1 + kSlack)
                            << state << ": " << inner.what << " spills out of " << outer.what;
                    } else {
                        ADD_FAILURE() << state << ": " << a.what << " overlaps " << b.what << " by " << ox
                                      << " x " << oy;
                    }
                }
            }
        }
    }

    // Declared before app_ and so destroyed after it: the save folder outlives the app that uses
    // it.
    testsupport::TempDir dir_;
    std::unique_ptr<platform::FontAtlas> font_;
    std::unique_ptr<app::GameApp> app_;
    // Owned by the engine inside app_, so valid only while that lives.
    dragon::MainSceneControl* menu_ = nullptr;
    std::vector<platform::GlyphQuad> quads_;
};

TEST_P(MenuLayoutTest, HomeLevelListAndEveryPanelFitWithoutOverlaps) {
    using M = dragon::MainSceneControl;
    expectClean("home page", nullptr);
    menu_->ShowLevelPanel();
    expectClean("level list", nullptr);
    menu_->HideLevelPanel();
    struct Panel {
        const char* name;
        std::function<void()> open;
        // A function and not a pointer, so the panel is looked up after open() has run.
        std::function<engine::GameObject*()> panel;
    };
    M& m = *menu_;
    const Panel panels[] = {
        {"settings", [&] { m.ShowSettingPanel(); }, [&] { return m.SettingPanel.get(); }},
        {"upgrades", [&] { m.ShowUpgradePanel(); }, [&] { return m.UpgradePanel.get(); }},
        {"daily reward", [&] { m.ShowDailyReward(); }, [&] { return m.DailyReward.get(); }},
        {"coins", [&] { m.ShowGetCoinsPanel(); }, [&] { return m.GetCoinsPanel.get(); }},
        {"diamonds", [&] { m.ShowGetDiamondsPanel(); }, [&] { return m.GetDiamondsPanel.get(); }},
        {"out of hearts", [&] { m.ShowNoHeartPanel(); }, [&] { return m.NoHeartPanel.get(); }},
        {"thank-you card", [&] { m.RateUs(); }, [&] { return m.RatePanel.get(); }},
        {"quit card", [&] { m.OnBack(); }, [&] { return m.QuitPanel.get(); }},
    };
    for (const Panel& p : panels) {
        p.open();
        ASSERT_NE(p.panel(), nullptr) << p.name;
        ASSERT_TRUE(p.panel()->activeSelf()) << p.name;
        expectClean(p.name, p.panel());
        // The same call opens the quit card in the last row, so each panel has to be gone before
        // the next row starts.
        m.OnBack();
    }
    // The note of an advert that is not ready shows over the coins panel.
    menu_->ShowGetCoinsPanel();
    menu_->ClickWatchTvCoins();
    app_->iterate();
    ASSERT_TRUE(menu_->AdvertNotReady->activeInHierarchy());
    std::vector<Box> page = boxes(menu_->GetCoinsPanel.get());
    const std::vector<Box> note = boxes(menu_->AdvertNotReady.get());
    // Without this, a note with no boxes would pass the loops below unchecked.
    ASSERT_FALSE(note.empty());
    // Stricter than expectClean(): any overlap fails, with no one-pixel allowance and no exception
    // for nesting or shadows. The note must also lie outside the coins panel's subtree, or its own
    // boxes would be in both lists and collide with themselves.
    for (const Box& a : note)
        for (const Box& b : page)
            EXPECT_FALSE(std::min(a.x1, b.x1) > std::max(a.x0, b.x0) &&
                         std::min(a.y1, b.y1) > std::max(a.y0, b.y0))
                << a.what << " covers " << b.what;
}

// The names become part of the test names, where googletest allows only letters, digits and
// underscores, hence "19_5" for 19.5.
INSTANTIATE_TEST_SUITE_P(Phones, MenuLayoutTest,
                         testing::Values(Shape{"Wide20x9", 2400, 1080}, Shape{"Wide19_5x9", 2340, 1080},
                                         Shape{"Classic16x9", 1920, 1080}, Shape{"Tablet4x3", 1024, 768},
                                         Shape{"Small800x480", 800, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
