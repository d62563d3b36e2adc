// Every level and quick scene of the level list is played by the autopilot from its start to the
// goal flag, headless, so each stays winnable whatever changes in content or code. A run fails on
// any error line in the log, too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppOptionsForTests.h"
#include "AutopilotBot.h"
#include "ShippedLevels.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/state/GameData.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

struct LevelRun {
    std::string scene;
    int levelNumber;
    bool quick;
};

void PrintTo(const LevelRun& run, std::ostream* os) { *os << run.scene; }

// The bot's time limit: it only stops a run that got stuck, the longest level takes about half.
constexpr float kSeconds = 150;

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
    const int frames = static_cast<int>(kSeconds * 60);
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

// The numbered levels in order, then the quick scenes, played as a dragon that has reached level 3.
std::vector<LevelRun> levelRuns() {
    std::vector<LevelRun> runs;
    const auto& list = e2etest::shippedLevels();
    for (size_t i = 0; i < list.levels().size(); ++i)
        runs.push_back({list.levels()[i], static_cast<int>(i) + 1, false});
    for (const auto& quick : list.quickScenes()) runs.push_back({quick, 3, true});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotTest, testing::ValuesIn(levelRuns()),
                         [](const testing::TestParamInfo<LevelRun>& info) { return info.param.scene; });

// A level added as docs/levels.md says, in a copy of the shipped assets: one scene file (here a
// copy of level 1 under a name of its own) and one line in the level list. The menu shows its
// button after the last one, unlocked once the level before is cleared, and the autopilot plays it
// from that button to the flag.
TEST(AddedLevelTest, GetsAMenuButtonAndIsPlayedToTheGoalFlag) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    e2etest::FreshGameState fresh;
    const fs::path assets = dir.path() / "assets";
    fs::copy(ENGINE_ASSET_DIR, assets, fs::copy_options::recursive);
    fs::copy_file(assets / "scenes/dragon/Scene1.scene.json", assets / "scenes/dragon/Orchard.scene.json");
    const fs::path listFile = assets / "level/levels.json";
    nlohmann::json list;
    {
        std::ifstream in(listFile);
        list = engine::parseDataFile(std::string(std::istreambuf_iterator<char>(in), {}), "levels.json");
    }
    list["levels"].push_back("Orchard");
    std::ofstream(listFile) << list.dump(2);
    const int number = static_cast<int>(list["levels"].size());

    engine::LogCapture log;
    app::AppOptions o = e2etest::baseOptions(dir, "added");
    o.headless = true;
    o.scene = "MainScene";
    o.assetDir = assets.string();
    o.fixedDt = 1.0f / 60.0f;
    platform::PreferenceStore::open(o.dataDir)->setInt("GameCurrentLevel", number);
    auto app = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(app->setUp());
    engine::Engine& e = *app->engine();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app->iterate());
    };
    frames(2);
    ASSERT_TRUE(e.system<engine::UiSystem>().click("Canvas/ItemsPanel/PlayButton"));
    frames(1);
    const std::string button = "Canvas/LevelsPanel/Grid/Level" + std::to_string(number);
    engine::GameObject* added = e.find(button);
    ASSERT_NE(added, nullptr);
    engine::Transform* lock = added->transform().find("Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->gameObject().activeSelf());
    EXPECT_EQ(added->transform().find("Number")->gameObject().getComponent<engine::Text>()->text(),
              std::to_string(number));
    EXPECT_EQ(e.find("Canvas/LevelsPanel/Grid/Level" + std::to_string(number + 1)), nullptr);
    // A third row: the buttons are drawn smaller and all stay on the grid.
    const engine::Rect grid =
        e.find("Canvas/LevelsPanel/Grid")->getComponent<engine::RectPlacement>()->screenRect();
    for (int n : {1, number}) {
        const engine::Rect at = e.find("Canvas/LevelsPanel/Grid/Level" + std::to_string(n))
                                    ->getComponent<engine::RectPlacement>()
                                    ->screenRect();
        EXPECT_TRUE(at.x >= grid.x && at.y >= grid.y && at.x + at.width <= grid.x + grid.width &&
                    at.y + at.height <= grid.y + grid.height)
            << "level " << n << " off the grid";
    }
    ASSERT_TRUE(e.system<engine::UiSystem>().click(button));
    frames(2);
    ASSERT_EQ(e.activeSceneName(), "Orchard");
    EXPECT_EQ(dragon::GameData::CurrentLevelNumber, number);

    e2etest::AutopilotBot bot(e);
    const int limit = static_cast<int>(kSeconds * 60);
    for (int frame = 0; frame < limit && !bot.won() && !bot.lost(); ++frame) {
        bot.step();
        ASSERT_TRUE(app->iterate());
    }
    EXPECT_TRUE(bot.won()) << "the added level: last action " << bot.lastAction();
    EXPECT_EQ(app->store()->getInt("GameCurrentLevel", 0), number + 1) << "clearing it unlocks the next";
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
