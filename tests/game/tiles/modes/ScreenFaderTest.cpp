/*
 * Runs the fader and the splash in small scenes written as JSON and stepped at 20 frames a second,
 * and checks when the scene changes and what the black image shows meanwhile. SetUp writes the
 * three scenes, each test starts one of them, and the fader and its image are looked up afresh in
 * the active scene at every use. Durations are measured as frame counts times the step, so those
 * checks allow two frames of slack.
 */
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/tiles/modes/ScreenFader.h"
#include "game/tiles/modes/SplashScreen.h"
#include "support/EngineTest.h"

namespace Brix {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 20.0f;

/// A splash-like scene: a black full-screen image and its fader, optionally a splash leaving for "Next".
class ScreenFaderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        const char* fader =
            R"({"name": "Fader", "components": [{"type": "ScreenFader", "FadeImage": "Fader/Black"}],
            "children": [{"name": "Black", "components": [{"type": "Image", "color": [0, 0, 0, 1]}]}]})";
        writeScene("Faded", std::string(R"({"objects": [)") + fader + "]}");
        writeScene("Splash", std::string(R"({"objects": [)") + fader +
                                 R"(, {"name": "Splash", "components": [{"type": "SplashScreen",
                                     "screenFader": "Fader", "levelToLoad": "Next"}]}]})");
        writeScene("Next", R"({"objects": []})");
    }
    ScreenFader& fader() { return *GameObject::find("Fader")->getComponent<ScreenFader>(); }
    engine::Image& image() { return *fader().FadeImage; }
    /// Frames until "Next" is the active scene (at most `limit`).
    int framesUntilNext(int limit, float* highestAlpha = nullptr) {
        for (int i = 1; i <= limit; ++i) {
            // Read before the step: "Next" holds no objects, so once the scene has changed there
            // is no fader left to look up.
            if (highestAlpha) *highestAlpha = std::max(*highestAlpha, image().color().a);
            engine().step(kFrame);
            if (engine().activeSceneName() == "Next") return i;
        }
        // The limit ran out with the old scene still active; the stopped-time test expects this
        // result.
        return -1;
    }
};

TEST_F(ScreenFaderTest, TheOpeningFadeClearsTheImageInItsTimeThenHidesIt) {
    ASSERT_TRUE(start("Faded"));
    engine().runFrames(15, kFrame);  // 0.75 s: half way
    EXPECT_NEAR(image().color().a, 0.5f, 0.06f);
    EXPECT_FALSE(fader().sceneStarted);
    // 31 frames in all make 1.55 s, just past the 1.5 s fade.
    engine().runFrames(16, kFrame);
    EXPECT_TRUE(fader().sceneStarted);
    EXPECT_FALSE(image().gameObject().activeSelf());
    EXPECT_GT(image().color().a, 0);  // the colour for t >= 1 is never applied
}

TEST_F(ScreenFaderTest, EndSceneLoadsTheSceneAfterOneFadeWithoutReachingFullBlack) {
    ASSERT_TRUE(start("Faded"));
    // 2 s, well past the opening fade, so the image is hidden and EndScene has to show it again.
    engine().runFrames(40, kFrame);
    fader().EndScene("Next");
    EXPECT_TRUE(image().gameObject().activeSelf());
    float highest = 0;
    const int frames = framesUntilNext(60, &highest);
    EXPECT_NEAR(frames * kFrame, 1.5f, 2 * kFrame);
    EXPECT_LT(highest, 1.0f);
}

TEST_F(ScreenFaderTest, EndSceneDuringTheOpeningFadeStillLoadsWhenItsOwnFadeEnds) {
    ASSERT_TRUE(start("Faded"));
    // The opening fade still has 1 s to run here. The 1.5 s expected below is counted from
    // EndScene, so that remainder neither shortens nor lengthens the wait.
    engine().runFrames(10, kFrame);
    fader().EndScene("Next");
    const int frames = framesUntilNext(60);
    EXPECT_NEAR(frames * kFrame, 1.5f, 2 * kFrame);
}

TEST_F(ScreenFaderTest, AFadeStandsStillWhileTimeIsStopped) {
    ASSERT_TRUE(start("Faded"));
    engine().runFrames(40, kFrame);
    fader().EndScene("Next");
    engine::Time::setTimeScale(0);
    // 60 frames would be 3 s, twice the fade, if time were running.
    EXPECT_EQ(framesUntilNext(60), -1);
    engine::Time::setTimeScale(1);
    EXPECT_GT(framesUntilNext(60), 0);
}

TEST_F(ScreenFaderTest, TheSplashLeavesForItsTargetAfterItsTimeAndOneFade) {
    ASSERT_TRUE(start("Splash"));
    const int frames = framesUntilNext(100);
    // 3.5 s is 2 s of splash, which the scene leaves at the component's own value, plus the 1.5 s
    // fade.
    EXPECT_NEAR(frames * kFrame, 3.5f, 2 * kFrame);
}

}  // namespace
}  // namespace Brix
