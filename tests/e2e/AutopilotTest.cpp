// Every level and quick scene is played by the autopilot from its start to the goal flag,
// headless, so each stays winnable whatever changes in content or code. A run fails on any error
// line in the log, too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AppOptionsForTests.h"
#include "AutopilotBot.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/state/GameData.h"
#include "support/TempDir.h"

namespace {

struct LevelRun {
    const char* scene;
    int levelNumber;
    bool quick;
    float seconds;  // the bot's time limit
};

class AutopilotTest : public testing::TestWithParam<LevelRun> {
protected:
    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
};

TEST_P(AutopilotTest, PlaysToTheGoalFlag) {
    const LevelRun& run = GetParam();
    engine::LogCapture log;
    dragon::GameData::CurrentLevelNumber = run.levelNumber;
    dragon::GameData::IsQuickMode = run.quick;
    app::AppOptions o = e2etest::baseOptions(dir_, run.scene);
    o.headless = true;
    o.scene = run.scene;
    o.fixedDt = 1.0f / 60.0f;
    // AUTOPILOT_SHOTS=DIR AUTOPILOT_SHOT_AT=S: a picture of each level S seconds into the bot's run.
    if (const char* dir = std::getenv("AUTOPILOT_SHOTS")) {
        o.screenshot = std::string(dir) + "/" + run.scene + ".png";
        const char* at = std::getenv("AUTOPILOT_SHOT_AT");
        o.screenshotAt = at ? std::strtof(at, nullptr) : 10.0f;
        o.windowWidth = 1280;
        o.windowHeight = 720;
    }
    app_ = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(app_->setUp());
    ASSERT_EQ(app_->engine()->activeSceneName(), run.scene);
    e2etest::AutopilotBot bot(*app_->engine());
    const int frames = static_cast<int>(run.seconds * 60);
    int frame = 0;
    for (; frame < frames && !bot.won() && !bot.lost(); ++frame) {
        bot.step();
        if (!app_->iterate()) {
            ASSERT_FALSE(o.screenshot.empty()) << "the game stopped";
            return;  // a picture run ends with its picture
        }
    }
    const engine::Vector3 at = bot.dragonPosition();
    EXPECT_TRUE(bot.won()) << run.scene << ": stopped at (" << at.x << ", " << at.y << ", " << at.z
                           << ") after " << frame / 60.0f << " s, last action: " << bot.lastAction()
                           << (bot.lost() ? " (lost)" : " (time up)");
    for (const auto& line : log.lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << run.scene << ": " << line.text;
}

const LevelRun kLevels[] = {
    {"Scene1", 1, false, 90},    {"Scene2", 2, false, 90},     {"Scene3", 3, false, 90},
    {"Scene4", 4, false, 120},   {"Scene5", 5, false, 120},    {"Scene6", 6, false, 120},
    {"Scene7", 7, false, 120},   {"Scene8", 8, false, 120},    {"Scene9", 9, false, 120},
    {"Scene10", 10, false, 150}, {"QuickScene1", 3, true, 90}, {"QuickScene2", 3, true, 90},
};

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotTest, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelRun>& info) {
                             return std::string(info.param.scene);
                         });

}  // namespace
