// A run without a shown window turns its screen to each scene's orientation, as a phone does, so
// that what the game computes from the screen size (swipe lengths, camera fits) matches the device.
#include <gtest/gtest.h>

#include "app/runner/GameApp.h"
#include "e2e/AppOptionsForTests.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "support/TempDir.h"

namespace e2etest {
namespace {

TEST(HeadlessOrientationTest, EachSceneTurnsTheScreenToItsOrientation) {
    testsupport::TempDir dir;
    dir.write("assets/scenes/Tall.scene.json", R"({"orientation": "portrait", "objects": []})");
    dir.write("assets/scenes/Wide.scene.json", R"({"orientation": "landscape", "objects": []})");
    dir.write("assets/scenes/Either.scene.json", R"({"objects": []})");
    app::AppOptions o = baseOptions(dir, "turn");
    o.headless = true;
    o.assetDir = (dir.path() / "assets").string();
    o.scene = "Tall";
    app::GameApp app(o);
    ASSERT_TRUE(app.setUp());
    EXPECT_EQ(engine::Screen::width(), 320);
    EXPECT_EQ(engine::Screen::height(), 480);

    struct Step {
        const char* scene;
        int width, height;
    };
    // A scene that declares nothing keeps the screen as it is.
    for (const Step s : {Step{"Wide", 480, 320}, Step{"Either", 480, 320}, Step{"Tall", 320, 480}}) {
        SCOPED_TRACE(s.scene);
        ASSERT_TRUE(app.engine()->loadSceneNow(s.scene));
        EXPECT_EQ(engine::Screen::width(), s.width);
        EXPECT_EQ(engine::Screen::height(), s.height);
    }
}

}  // namespace
}  // namespace e2etest
