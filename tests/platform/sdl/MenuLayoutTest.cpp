// The main menu on every phone shape: the home page, the level list and every panel are laid out
// as the renderer draws them, and no two texts or buttons may overlap or leave the screen. Then
// every kind of scene of both games (menus, the level HUD, the tile title, the floors, endless and
// board HUDs) in the game's box of an upright and a sideways phone and a desktop window, with the
// on-screen controls at their physical sizes: nothing leaves the box, nothing overlaps, and no
// control covers the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControl.h"
#include "engine/input/TouchStickControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/LevelsMenu.h"
#include "game/menu/MainSceneControl.h"
#include "game/menu/RewardsMenu.h"
#include "game/menu/SettingsMenu.h"
#include "game/menu/UpgradeMenu.h"
#include "game/state/GameData.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/Letterbox.h"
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

// What the player sees: every button's rect and every label's glyphs, laid out by the same font
// code the renderer uses; with `within`, only what is below that object.
class LayoutProbe {
public:
    LayoutProbe() : font_(platform::FontAtlas::load(FONT_DIR)) {}
    bool hasFont() const { return font_ != nullptr; }

    std::vector<Box> boxes(engine::Engine& e, const engine::GameObject* within) {
        std::vector<Box> out;
        const auto h = static_cast<float>(engine::Screen::height());
        for (const engine::UiDrawItem& d : e.system<engine::UiSystem>().drawList()) {
            if (d.kind != engine::UiDrawKind::Text || d.text.empty() || !d.object) continue;
            if (within && !isBelow(d.object, within)) continue;
            const int ha = engine::horizontalIndex(d.alignment), va = engine::verticalIndex(d.alignment);
            quads_.clear();
            font_->layout(d.text, d.fontSize, d.bold, d.wrap,
                          ha == 0   ? platform::TextAlign::Left
                          : ha == 1 ? platform::TextAlign::Center
                                    : platform::TextAlign::Right,
                          va == 0   ? platform::TextVAlign::Top
                          : va == 1 ? platform::TextVAlign::Middle
                                    : platform::TextVAlign::Bottom,
                          d.rect.x, h - (d.rect.y + d.rect.height), d.rect.width, d.rect.height, quads_);
            if (quads_.empty()) continue;
            Box b{"text '" + d.text + "' (" + d.object->path() + ")", d.object, 1e9f, 1e9f, -1e9f, -1e9f};
            for (const auto& q : quads_) {
                b.x0 = std::min(b.x0, q.x0);
                b.y0 = std::min(b.y0, q.y0);
                b.x1 = std::max(b.x1, q.x1);
                b.y1 = std::max(b.y1, q.y1);
            }
            if (onScreen(b)) out.push_back(b);
        }
        for (auto* button : e.findObjectsOfType<engine::Button>(false)) {
            const engine::GameObject& go = button->gameObject();
            if (within && !isBelow(&go, within)) continue;
            const auto* rp = go.getComponent<engine::RectPlacement>();
            if (!rp) continue;
            const engine::Rect r = rp->screenRect();
            const Box b{"button " + go.path(), &go, r.x, h - (r.y + r.height), r.x + r.width, h - r.y};
            if (onScreen(b)) out.push_back(b);
        }
        return out;
    }

    /// Partly on the screen at least: a panel parked wholly off it, to slide in later, is not seen.
    static bool onScreen(const Box& b) {
        return b.x1 > 0 && b.y1 > 0 && b.x0 < static_cast<float>(engine::Screen::width()) &&
               b.y0 < static_cast<float>(engine::Screen::height());
    }

    /// Nothing leaves the screen; no two unrelated texts or buttons touch; a label in its own
    /// button fits it.
    void expectClean(const std::string& state, const std::vector<Box>& all) {
        ASSERT_FALSE(all.empty()) << state;
        const auto w = static_cast<float>(engine::Screen::width()),
                   h = static_cast<float>(engine::Screen::height());
        constexpr float kSlack = 0.5f;
        for (size_t i = 0; i < all.size(); ++i) {
            const Box& a = all[i];
            EXPECT_TRUE(a.x0 >= -kSlack && a.y0 >= -kSlack && a.x1 <= w + kSlack && a.y1 <= h + kSlack)
                << state << ": " << a.what << " leaves the screen: " << a.x0 << "," << a.y0 << " - " << a.x1
                << "," << a.y1;
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Box& b = all[j];
                // A label is in its button when below it, or beside it on the card the button
                // covers (a card whose whole face is the button).
                const bool onCard = a.object->transform().parent() == b.object->transform().parent() &&
                                    (a.what.rfind("button ", 0) == 0) != (b.what.rfind("button ", 0) == 0);
                const bool nested = isBelow(a.object, b.object) || isBelow(b.object, a.object) || onCard;
                // A text drawn twice, one a little off the other, is a drop shadow.
                const bool shadow =
                    a.what.rfind("text ", 0) == 0 && b.what.rfind("text ", 0) == 0 &&
                    a.what.substr(0, a.what.find(" (")) == b.what.substr(0, b.what.find(" ("));
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                if (ox > 1 && oy > 1 && !shadow) {
                    // A label in its own button must fit it; anything else must not touch.
                    if (nested) {
                        const bool aInB =
                            isBelow(a.object, b.object) || (onCard && b.what.rfind("button ", 0) == 0);
                        const Box& outer = aInB ? b : a;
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

private:
    std::unique_ptr<platform::FontAtlas> font_;
    std::vector<platform::GlyphQuad> quads_;
};

class MenuLayoutTest : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.hasFont());
        app::AppOptions o;
        o.headless = true;
        o.scene = "MainScene";
        o.dataDir = (dir_.path() / "save").string();
        o.logLevel = "error";
        o.clock = "2024-05-01 12:00:00";
        o.windowWidth = GetParam().width;
        o.windowHeight = GetParam().height;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        ASSERT_TRUE(app_->iterate());
        menu_ = app_->engine()->findObjectOfType<dragon::MainSceneControl>();
        ASSERT_NE(menu_, nullptr);
    }

    std::vector<Box> boxes(const engine::GameObject* within) { return probe_.boxes(*app_->engine(), within); }

    void expectClean(const std::string& state, const engine::GameObject* within) {
        app_->iterate();
        probe_.expectClean(state, boxes(within));
    }

    testsupport::TempDir dir_;
    LayoutProbe probe_;
    std::unique_ptr<app::GameApp> app_;
    dragon::MainSceneControl* menu_ = nullptr;

    /// A part of the menu beside its page.
    template <class Part>
    Part& part() {
        return *menu_->gameObject().getComponent<Part>();
    }
};

TEST_P(MenuLayoutTest, HomeLevelListAndEveryPanelFitWithoutOverlaps) {
    auto& levels = part<dragon::LevelsMenu>();
    auto& rewards = part<dragon::RewardsMenu>();
    auto& settings = part<dragon::SettingsMenu>();
    auto& upgrades = part<dragon::UpgradeMenu>();
    expectClean("home page", nullptr);
    levels.ShowLevelPanel();
    expectClean("level list", nullptr);
    levels.HideLevelPanel();
    struct Panel {
        const char* name;
        std::function<void()> open;
        std::function<engine::GameObject*()> panel;
    };
    dragon::MainSceneControl& m = *menu_;
    const Panel panels[] = {
        {"settings", [&] { settings.ShowSettingPanel(); }, [&] { return m.SettingPanel.get(); }},
        {"upgrades", [&] { upgrades.ShowUpgradePanel(); }, [&] { return m.UpgradePanel.get(); }},
        {"daily reward", [&] { rewards.ShowDailyReward(); }, [&] { return m.DailyReward.get(); }},
        {"coins", [&] { rewards.ShowGetCoinsPanel(); }, [&] { return m.GetCoinsPanel.get(); }},
        {"diamonds", [&] { rewards.ShowGetDiamondsPanel(); }, [&] { return m.GetDiamondsPanel.get(); }},
        {"out of hearts", [&] { levels.ShowNoHeartPanel(); }, [&] { return m.NoHeartPanel.get(); }},
        {"thank-you card", [&] { settings.RateUs(); }, [&] { return m.RatePanel.get(); }},
        {"quit card", [&] { m.OnBack(); }, [&] { return m.QuitPanel.get(); }},
    };
    for (const Panel& p : panels) {
        p.open();
        ASSERT_NE(p.panel(), nullptr) << p.name;
        ASSERT_TRUE(p.panel()->activeSelf()) << p.name;
        expectClean(p.name, p.panel());
        m.OnBack();
    }
    // The note of an advert that is not ready shows over the coins panel.
    rewards.ShowGetCoinsPanel();
    rewards.ClickWatchTvCoins();
    app_->iterate();
    ASSERT_TRUE(menu_->AdvertNotReady->activeInHierarchy());
    std::vector<Box> page = boxes(menu_->GetCoinsPanel.get());
    const std::vector<Box> note = boxes(menu_->AdvertNotReady.get());
    ASSERT_FALSE(note.empty());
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

struct SceneShape {
    const char* name;
    const char* game;
    const char* scene;
    int pageWidth, pageHeight;  // drawable pixels of the page or window
    bool touch;                 // a phone: on-screen controls at their physical sizes
};
void PrintTo(const SceneShape& s, std::ostream* os) { *os << s.name; }

class SceneLayoutTest : public testing::TestWithParam<SceneShape> {
protected:
    void TearDown() override {
        engine::Screen::setTouchScreen(false);
        engine::Screen::setDpi(160);
        dragon::GameData::CurrentLevelNumber = 1;
    }
    testsupport::TempDir dir_;
    LayoutProbe probe_;
};

TEST_P(SceneLayoutTest, TheSceneFitsItsBoxAndNoControlCoversTheHud) {
    const SceneShape& p = GetParam();
    ASSERT_TRUE(probe_.hasFont());
    // The game's box in the page: what a headless run's screen is, as the page's game sees it.
    const bool portrait = std::string(p.game) == "tiles";
    const platform::PixelBox box = platform::Letterbox::fit(
        p.pageWidth, p.pageHeight, portrait ? engine::Orientation::Portrait : engine::Orientation::Landscape);
    engine::Screen::setTouchScreen(p.touch);
    engine::Screen::setDpi(p.touch ? 420 : 96);  // 2.625 pixels per 1/160 inch; a desktop's 96
    dragon::GameData::CurrentLevelNumber = 1;
    app::AppOptions o;
    o.headless = true;
    o.game = p.game;
    o.scene = p.scene;
    o.dataDir = (dir_.path() / "save").string();
    o.logLevel = "error";
    o.clock = "2024-05-01 12:00:00";
    o.fixedDt = 1.0f / 60.0f;
    o.windowWidth = box.width;
    o.windowHeight = box.height;
    app::GameApp app(o);
    ASSERT_TRUE(app.setUp());
    // Long enough for fades and a title's entrance to settle.
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(app.iterate());
    ASSERT_EQ(engine::Screen::width(), box.width);
    ASSERT_EQ(engine::Screen::height(), box.height);
    engine::Engine& e = *app.engine();
    const std::vector<Box> hud = probe_.boxes(e, nullptr);
    probe_.expectClean(p.scene, hud);

    const auto w = static_cast<float>(box.width), h = static_cast<float>(box.height);
    if (auto* in = e.findSystem<engine::InputSystem>()) {
        for (engine::TouchControl* c : in->touchControls()) {
            if (!c || !c->isActiveAndEnabled()) continue;
            const engine::Rect r = c->pixelRect();
            const std::string what = "control " + c->gameObject().path() + " " + c->label;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f &&
                        r.y + r.height <= h + 0.5f)
                << what << " leaves the screen";
            // The stick is drawn as a circle of its radius round its centre; a button fills its rect.
            engine::Rect drawn = r;
            if (auto* stick = dynamic_cast<engine::TouchStickControl*>(c)) {
                const float radius = stick->radiusPixels();
                drawn = {stick->center().x - radius, stick->center().y - radius, 2 * radius, 2 * radius};
            }
            const float y0 = h - (drawn.y + drawn.height), y1 = h - drawn.y;  // top-left origin
            for (const Box& b : hud)
                EXPECT_FALSE(std::min(drawn.x + drawn.width, b.x1) - std::max(drawn.x, b.x0) > 1 &&
                             std::min(y1, b.y1) - std::max(y0, b.y0) > 1)
                    << what << " covers " << b.what;
        }
    }
    app.finish();
}

// Drawable sizes: a 412 x 915 phone at 2.625 pixels per CSS pixel, upright and sideways, and a
// desktop window; the box in each is the scene's orientation.
constexpr int kPhoneShort = 1082, kPhoneLong = 2402;
INSTANTIATE_TEST_SUITE_P(
    BothGames, SceneLayoutTest,
    testing::Values(SceneShape{"MenuUpright", "dragon", "MainScene", kPhoneShort, kPhoneLong, true},
                    SceneShape{"MenuSideways", "dragon", "MainScene", kPhoneLong, kPhoneShort, true},
                    SceneShape{"LevelHudUpright", "dragon", "Scene1", kPhoneShort, kPhoneLong, true},
                    SceneShape{"LevelHudSideways", "dragon", "Scene1", kPhoneLong, kPhoneShort, true},
                    SceneShape{"LevelHudDesktop", "dragon", "Scene1", 1280, 720, false},
                    SceneShape{"TileTitleUpright", "tiles", "Title", kPhoneShort, kPhoneLong, true},
                    SceneShape{"TileTitleSideways", "tiles", "Title", kPhoneLong, kPhoneShort, true},
                    SceneShape{"TileTitleDesktop", "tiles", "Title", 1920, 1080, false},
                    SceneShape{"FloorsUpright", "tiles", "Game3", kPhoneShort, kPhoneLong, true},
                    SceneShape{"FloorsSideways", "tiles", "Game3", kPhoneLong, kPhoneShort, true},
                    SceneShape{"EndlessUpright", "tiles", "Game1", kPhoneShort, kPhoneLong, true},
                    SceneShape{"EndlessSideways", "tiles", "Game1", kPhoneLong, kPhoneShort, true},
                    SceneShape{"BoardUpright", "tiles", "Game2", kPhoneShort, kPhoneLong, true},
                    SceneShape{"BoardSideways", "tiles", "Game2", kPhoneLong, kPhoneShort, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
