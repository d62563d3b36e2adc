// The free-flight scene played headless with scripted keys: the dragon walks, takes off and
// flies, lands, walks into the lake, swims and dives, and no transform ever holds a NaN. Then the
// analytics test panel's four buttons, each leaving its line in the analytics file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "AppOptionsForTests.h"
#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/dragon/DragonAniController.h"
#include "platform/input/InputFeed.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"

namespace {

using engine::KeyCode;

// Tests call launch() first, which builds the app on a temporary directory, and then move time on
// only through frames(). That way each frame a test plays also has its transforms checked.
class FreeFlightTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
    }
    void TearDown() override {
        app_.reset();
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
    }
    void launch(const std::string& scene) {
        app::AppOptions o = e2etest::baseOptions(dir_, scene);
        o.headless = true;
        o.scene = scene;
        o.fixedDt = 1.0f / 60.0f;
        // Kept for analyticsLines(), which reads the file the app writes there.
        dataDir_ = o.dataDir;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        frames(2);
        ASSERT_EQ(app_->engine()->activeSceneName(), scene);
    }
    /// Runs frames, checking every transform after each one.
    void frames(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(app_->iterate());
            // Only the roots are listed here; checkFinite() goes down to the children itself.
            for (engine::GameObject* root : app_->engine()->rootObjects()) checkFinite(root->transform());
            // Called after every single frame, so a test can catch a state that lasts only a
            // moment and is gone by the end of the run.
            if (each) each();
        }
    }
    void checkFinite(const engine::Transform& t) {
        const engine::Vector3 p = t.position();
        const engine::Quaternion q = t.rotation();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                            std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                            std::isfinite(q.w);
        // Reported once per test: a bad value tends to spread to children and to later frames, and
        // would bury the first path under repeats.
        if (!finite && !nanReported_) {
            ADD_FAILURE() << "not finite: " << t.gameObject().path();
            nanReported_ = true;
        }
        for (const engine::Transform* c : t.children()) checkFinite(*c);
    }
    // Only changes the key's state; the game gets to see it in the next frame that runs.
    void key(KeyCode k, bool down) { engine::Input::source().setKey(k, down); }
    // One frame down and one frame up, so a second press of the same key shows as a new press and
    // not as one long hold.
    void pressKey(KeyCode k) {
        key(k, true);
        frames(1);
        key(k, false);
        frames(1);
    }
    std::vector<nlohmann::json> analyticsLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(std::filesystem::path(dataDir_) / "analytics.jsonl");
        // The file holds one JSON object per line. If it does not exist yet, the loop never runs
        // and the list is empty, which gives a count of 0.
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }

    testsupport::TempDir dir_;
    std::string dataDir_;
    std::unique_ptr<app::GameApp> app_;
    bool nanReported_ = false;
};

TEST_F(FreeFlightTest, WalksFliesLandsSwimsAndDives) {
    launch("FreeFlight");
    auto* drago = app_->engine()->findObjectOfType<dragon::DragonAniController>();
    ASSERT_NE(drago, nullptr);
    engine::Transform& body = drago->transform();
    // Half a second for the dragon to settle before its start position is taken.
    frames(30);
    const engine::Vector3 start = body.position();

    // Walk forward, away from the camera.
    key(KeyCode::W, true);
    // 90 frames are 1.5 s of walking, and away from the camera is +z.
    frames(90);
    key(KeyCode::W, false);
    EXPECT_GT(body.position().z - start.z, 1.5f) << "walked";
    EXPECT_TRUE(drago->grounded);

    // Take off: jump, switch flight on while in the air, and climb.
    key(KeyCode::Space, true);
    // Two frames with Space down let the jump begin before Q switches flight on. Space then stays
    // down through the climb.
    frames(2);
    pressKey(KeyCode::Q);
    float highest = 0;
    // Keeps the peak over 3 s, so the check does not depend on the height in the last frame.
    frames(180, [&] { highest = std::max(highest, body.position().y); });
    key(KeyCode::Space, false);
    EXPECT_TRUE(drago->fly);
    EXPECT_GT(highest, start.y + 3) << "climbed into the sky";

    // Land again on the meadow: flight off, and down to the ground.
    pressKey(KeyCode::Q);
    bool landed = false;
    // Both conditions must hold in the same frame, and once seen the result sticks, so what
    // happens in the rest of the 4 s does not matter.
    frames(240, [&] { landed = landed || (drago->grounded && !drago->fly); });
    EXPECT_TRUE(landed);

    // Walk into the lake (north of the start) until the dragon swims.
    bool swam = false;
    key(KeyCode::W, true);
    frames(900, [&] {
        // W is let go as soon as swimming is seen, which keeps the dragon from crossing the lake
        // in what remains of the 900 frames. The release after the loop covers the case where it
        // never swam.
        swam = swam || drago->swim;
        if (swam) key(KeyCode::W, false);
    });
    key(KeyCode::W, false);
    // Fatal, because the dive below means nothing unless the dragon is in the water.
    ASSERT_TRUE(swam) << "reached the lake at z " << body.position().z;

    // Dive: hold C, and keep swimming forward under water.
    bool dived = false;
    // Starts from the present height, so the minimum comes from the dive alone and not from
    // anything earlier.
    float deepest = body.position().y;
    key(KeyCode::C, true);
    key(KeyCode::W, true);
    frames(150, [&] {
        dived = dived || drago->underWater;
        deepest = std::min(deepest, body.position().y);
    });
    key(KeyCode::C, false);
    key(KeyCode::W, false);
    EXPECT_TRUE(dived);
    EXPECT_LT(deepest, -1.0f) << "below the surface";
    // Two more seconds with the keys up, in which only the transform check of frames() can fail.
    frames(120);
}

TEST_F(FreeFlightTest, BackKeyReturnsToTheMenu) {
    launch("FreeFlight");
    platform::FeedState feed;
    // Hands the event straight to the engine, in place of a real back key. The scene is compared
    // two frames later, to leave time for the change.
    platform::applyEvent(*app_->engine(), platform::InputEvent::make(platform::InputEvent::Type::Back), feed);
    frames(2);
    EXPECT_EQ(app_->engine()->activeSceneName(), "MainScene");
}

TEST_F(FreeFlightTest, AnalyticsPanelButtonsEachLeaveTheirRecord) {
    launch("AnalyticsTest");
    auto& ui = app_->engine()->system<engine::UiSystem>();
    auto label = [&](const char* path) {
        engine::GameObject* go = app_->engine()->find(path);
        auto* t = go ? go->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    };
    struct Case {
        const char* button;
        const char* event;
        // Null means that the parameters of this record are not compared.
        nlohmann::json params;
        const char* shown;
    };
    const Case cases[] = {
        {"Canvas/EventButton", "test_event", nullptr, "test_event"},
        {"Canvas/ParamsButton",
         "test_event_params",
         {{"level", "3"}, {"coins", "120"}, {"mode", "test"}},
         "test_event_params"},
        {"Canvas/PropertyButton",
         "user_property",
         {{"name", "test_property"}, {"value", "tester"}},
         "test_property"},
        {"Canvas/ErrorButton",
         "error",
         {{"id", "test_error"}, {"message", "a test error from the developer panel"}},
         "test_error"},
    };
    for (const Case& c : cases) {
        // Counted afresh before each click, since records pile up in one file across the cases and
        // launching may have written some already.
        const size_t before = analyticsLines().size();
        ASSERT_TRUE(ui.click(c.button)) << c.button;
        frames(1);
        const auto lines = analyticsLines();
        // Exactly one new line is allowed, so a button that records twice fails too. Being fatal,
        // it also keeps back() from being called on an empty list.
        ASSERT_EQ(lines.size(), before + 1) << c.button;
        EXPECT_EQ(lines.back()["event"], c.event);
        if (!c.params.is_null()) {
            // Compares the whole object, so an extra key fails as well. The values are strings:
            // "3" does not equal the number 3.
            EXPECT_EQ(lines.back()["params"], c.params) << c.button;
        }
        // A substring is enough here, as the label may hold more than the name; the answer below
        // must match exactly.
        EXPECT_NE(label("Canvas/Output/Sent").find(c.shown), std::string::npos)
            << label("Canvas/Output/Sent");
        EXPECT_EQ(label("Canvas/Output/Answer"), "Answer: recorded");
    }
}

}  // namespace
