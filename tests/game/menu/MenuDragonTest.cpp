// The dragon on the shipped menu's home page: on every phone shape it stands beside the buttons
// and covers none of them, flies its loop on screen and lands where it took off, and leaves
// with the home page.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/LevelsMenu.h"
#include "game/menu/MenuDragon.h"

namespace dragon {
namespace {

using engine::Rect;
using testing_support::DragonTest;

// A screen size in pixels, with the name that a failed check reports.
struct Shape {
    const char* name;
    int width, height;
};

// True when the boxes share an area. The comparison is strict, so boxes that just touch do not
// overlap: with one ending at x 10 and the next starting at 10, 10 > 10 is false.
bool overlap(const Rect& a, const Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

class MenuDragonTest : public DragonTest {
protected:
    // The screen size must be set before the engine starts, since the page is laid out for it.
    // Warnings count as failures here too.
    void open(const Shape& s) {
        config.screenWidth = s.width;
        config.screenHeight = s.height;
        engine::LogCapture log;
        ASSERT_TRUE(engine().start("MainScene"));
        frames(1);
        EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0);
        dragon = engine().findObjectOfType<MenuDragon>();
        ASSERT_NE(dragon, nullptr);
        // The camera the dragon itself is placed by, so the boxes measured below match what it is
        // drawn with.
        camera = dragon->view.get();
        ASSERT_NE(camera, nullptr);
    }
    /// What the dragon covers on screen: the box round every part's bounds, projected.
    Rect onScreen() const {
        // The box starts inside out, so the first corner sets all four sides.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto* r : dragon->gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds b = r->bounds();
            // The three bits of the number choose low or high for x, y and z. Corner 5 is binary
            // 101: highest x, lowest y, highest z. All eight are needed because any of them may be
            // outermost once projected. The result encloses the whole of each part, so it is
            // rather too large than too small.
            for (int corner = 0; corner < 8; ++corner) {
                const engine::Vector3 p{corner & 1 ? b.max().x : b.min().x,
                                        corner & 2 ? b.max().y : b.min().y,
                                        corner & 4 ? b.max().z : b.min().z};
                const engine::Vector3 s = camera->worldToScreenPoint(p);
                x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// The home page's buttons (the top bar's too) and, with texts, its labels' boxes.
    std::vector<std::pair<std::string, Rect>> page(bool texts) {
        std::vector<std::pair<std::string, Rect>> out;
        auto add = [&](engine::Component& c) {
            // Anything on a closed panel is not on screen and cannot be covered.
            if (!c.gameObject().activeInHierarchy()) return;
            if (auto* rp = c.gameObject().getComponent<engine::RectPlacement>())
                out.emplace_back(c.gameObject().path(), rp->screenRect());
        };
        for (auto* b : engine().findObjectsOfType<engine::Button>(false)) add(*b);
        if (texts)
            for (auto* t : engine().findObjectsOfType<engine::Text>(false)) add(*t);
        return out;
    }
    // Runs in steps of a thirtieth of a second, so a longer time does not become one big jump in
    // the flight.
    void seconds(float s) { engine().runFor(s, 1.0f / 30.0f); }

    MenuDragon* dragon = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(MenuDragonTest, OnEveryPhoneItStandsClearOfThePageAndFliesItsLoopOnScreen) {
    const Shape shapes[] = {{"20:9", 2400, 1080},
                            {"19.5:9", 2340, 1080},
                            {"16:9", 1920, 1080},
                            {"4:3", 1024, 768},
                            {"800x480", 800, 480}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        open(s);
        const Rect rest = onScreen();
        // 12 percent of the height is about 130 pixels on a screen 1080 high and about 58 on one
        // 480 high.
        EXPECT_GT(rest.height, s.height * 0.12f) << "big enough to read";
        for (const auto& [what, r] : page(true))
            EXPECT_FALSE(overlap(rest, r)) << "standing, it covers " << what;

        // Out on its loop it may pass behind the title, never behind a button or off the screen.
        const std::vector<std::pair<std::string, Rect>> buttons = page(false);
        seconds(dragon->firstFlight);
        ASSERT_TRUE(dragon->flying());
        // Checked at each step of the flight, because a loop that is clear at both ends may still
        // cross a button in the middle.
        while (dragon->flying()) {
            const Rect now = onScreen();
            EXPECT_TRUE(now.x >= 0 && now.y >= 0 && now.x + now.width <= s.width &&
                        now.y + now.height <= s.height)
                << "off the screen: " << now.x << "," << now.y << " " << now.width << "x" << now.height;
            for (const auto& [what, r] : buttons)
                EXPECT_FALSE(overlap(now, r)) << "flying, it hides " << what << ": its right edge at "
                                              << now.x + now.width << ", the button's left at " << r.x;
            seconds(1.0f / 30.0f);
        }
        // The next shape needs a new engine, as the screen size is given at the start.
        resetEngine();
    }
}

TEST_F(MenuDragonTest, TakesOffFliesAndLandsOnItsSpotThenRestsBeforeTheNextFlight) {
    open({"16:9", 1920, 1080});
    // Taken while it still stands, to compare with where it lands.
    const engine::Vector3 spot = dragon->transform().position();
    engine::Animator* animator = dragon->gameObject().getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Standing, it breathes or now and then stretches (an idle variant drawn at random).
    auto standing = [&] {
        const auto& state = animator->getCurrentAnimatorStateInfo(0);
        return state.isName("Idle") || state.isName("Stretch");
    };
    // Stops 0.2 s before take-off is due; the 0.6 s further down end 0.4 s after it. The margins
    // keep the test from hanging on a single frame.
    seconds(dragon->firstFlight - 0.2f);
    EXPECT_FALSE(dragon->flying());
    EXPECT_TRUE(standing());
    seconds(0.6f);
    ASSERT_TRUE(dragon->flying());
    // Two looks at the loop, about 40 and 80 percent of the way through: flapping on the way up,
    // gliding on the way back.
    seconds(dragon->flightSeconds * 0.4f);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(0).isName("Flap"));
    EXPECT_GT(dragon->transform().position().y, spot.y) << "up in the air";
    seconds(dragon->flightSeconds * 0.4f);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(0).isName("Glide"));
    while (dragon->flying()) seconds(1.0f / 30.0f);
    EXPECT_NEAR(engine::math::distance(dragon->transform().position(), spot), 0, 0.01f);
    float rested = 0;
    // The limit ends the loop one second after the longest rest, so a dragon that never takes off
    // again fails the test and does not hang it.
    while (!dragon->flying() && rested < dragon->maxRest + 1) {
        seconds(1.0f / 30.0f);
        rested += 1.0f / 30.0f;
        // Steps are about 0.033 s apart, so just the one that comes to 1 s falls within 0.01 of
        // it. This looks once at the pose, well after the landing.
        if (std::abs(rested - 1) < 0.01f) {
            EXPECT_TRUE(standing());
        }
    }
    EXPECT_GE(rested, dragon->minRest);
    // The rest is measured in whole steps and may read up to one step too long, which the 0.05 s
    // allows for.
    EXPECT_LE(rested, dragon->maxRest + 0.05f);
}

TEST_F(MenuDragonTest, LeavesWithTheHomePageAndComesBackWithIt) {
    open({"16:9", 1920, 1080});
    auto* menu = engine().findObjectOfType<LevelsMenu>();
    ASSERT_NE(menu, nullptr);
    // The model is checked and not the dragon's component, since the model is what the player
    // sees.
    ASSERT_TRUE(dragon->model->activeInHierarchy());
    menu->ShowLevelPanel();
    // The page changes at the call; the dragon is given a frame to follow it.
    frames(1);
    EXPECT_FALSE(dragon->model->activeInHierarchy()) << "the level list has the screen";
    menu->HideLevelPanel();
    frames(1);
    EXPECT_TRUE(dragon->model->activeInHierarchy());
}

}  // namespace
}  // namespace dragon
