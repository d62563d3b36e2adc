// Level 1 played headless from the main menu: through its buttons to the flag, a death revived
// with diamonds, a death left through the lose panel, and a recorded run replayed to the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "AppOptionsForTests.h"
#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"
#include "e2e/FreshGameState.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/level/GameController.h"
#include "game/level/PlayerController.h"
#include "game/state/GameData.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"
#include "support/TempDir.h"

namespace {

using dragon::GameData;

const std::string kLevelOneButton = "Canvas/LevelsPanel/Grid/Level1";
const std::string kStartButton = "LevelUI/Canvas/PointPanel/StartButton";

nlohmann::json readJson(const std::string& file) {
    std::ifstream in(file);
    nlohmann::json j;
    if (in) in >> j;
    return j;
}

class LevelOneTest : public testing::Test {
protected:
    void TearDown() override {
        app_.reset();
        platform::WallClock::useSystem();
    }

    app::AppOptions options(const std::string& run) {
        app::AppOptions o = e2etest::baseOptions(dir_, run);
        o.headless = true;
        o.fixedDt = 1.0f / 60.0f;
        o.scene = "MainScene";
        o.clock = "2024-03-14 10:00:00";
        o.seed = 11;
        o.dumpState = (dir_.path() / (run + ".json")).string();
        return o;
    }
    void launch(app::AppOptions o, int diamonds = 0) {
        {
            auto store = platform::PreferenceStore::open(o.dataDir);
            store->setInt("GameDiamonds", diamonds);
        }
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->iterate());
    }
    engine::Engine& engine() { return *app_->engine(); }
    engine::InputSource& input() { return engine::Input::source(); }

    // Every action is applied at once and written down as a script line for the same frame, so a
    // later run can play the very same session from a script (and record it).
    void note(const std::string& action) {
        script_ << "frame " << app_->framesRun() << " " << action << "\n";
    }
    void click(const std::string& path) {
        note("click " + path);
        ASSERT_TRUE(engine().system<engine::UiSystem>().click(path)) << path;
        frames(1);
    }
    void stick(float x, float y = 0) {
        if (x == stickX_ && y == stickY_) return;
        stickX_ = x;
        stickY_ = y;
        note(x == 0 && y == 0 ? std::string("release stick")
                              : "hold stick " + std::to_string(x) + " " + std::to_string(y));
        input().setStick({x, y});
    }
    void button(int n, bool down) {
        if (held_[n] == down) return;
        held_[n] = down;
        note((down ? "hold button " : "release button ") + std::to_string(n));
        input().setDeviceButton(n - 1, down);
    }
    /// Down for one frame, then up.
    void tap(int n) {
        button(n, true);
        frames(1);
        button(n, false);
    }

    bool shown(const std::string& path) {
        engine::GameObject* go = engine().find(path);
        return go && go->activeInHierarchy();
    }
    engine::Vector3 dragonAt() { return engine().find("PlayerDragon")->transform().position(); }
    float dragonRise() {
        return engine().find("PlayerDragon")->getComponent<engine::Rigidbody>()->velocity().y;
    }
    /// The dragon's base-layer state, or the one it is blending into, is named `state`.
    bool dragonPlays(const char* state) {
        auto* animator = engine().find("PlayerDragon")->getComponent<engine::Animator>();
        return animator->getCurrentAnimatorStateInfo(0).isName(state) ||
               animator->getNextAnimatorStateInfo(0).isName(state);
    }

    /// From the main menu into level 1 and past its start card.
    void enterLevelOne() {
        click("Canvas/ItemsPanel/PlayButton");
        click(kLevelOneButton);
        frames(2);
        ASSERT_EQ(engine().activeSceneName(), "Scene1");
        for (int i = 0; i < 90 && !shown(kStartButton); ++i) frames(1);
        ASSERT_TRUE(shown(kStartButton));
        click(kStartButton);
    }

    /// Runs until the dragon is past `x` (or `seconds` run out).
    bool walkTo(float x, float seconds = 10) {
        stick(1);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (dragonAt().x >= x) return true;
            if (GameData::GameEnd) return false;
            frames(1);
        }
        return false;
    }
    /// A jump; with `twice`, a second one near the top of the first.
    void jump(bool twice, bool glide = false) {
        tap(2);
        frames(6);
        if (glide) button(3, true);
        if (!twice) return;
        for (int i = 0; i < 60 && dragonRise() > 1.0f; ++i) frames(1);
        tap(2);
    }
    /// Holds on until the dragon stands again (or lands in lava).
    void land(float seconds = 4) {
        frames(6);
        // Still for a few frames: the top of a jump does not count.
        for (int i = 0, still = 0; i < static_cast<int>(seconds * 60) && still < 5; ++i) {
            still = std::abs(dragonRise()) < 0.05f && !GameData::PlayerDead ? still + 1 : 0;
            frames(1);
        }
        button(3, false);
    }

    /// Plays level 1 from its first step to the flag.
    void playToTheFlag() {
        ASSERT_TRUE(walkTo(8.6f)) << "meadow";
        jump(false);
        land();
        ASSERT_TRUE(walkTo(15.0f)) << "step";
        jump(false);
        land();
        ASSERT_TRUE(walkTo(23.0f)) << "field";
        tap(1);  // fire at the dummies
        ASSERT_TRUE(walkTo(27.6f)) << "dummies";
        jump(true);

        land();
        ASSERT_TRUE(walkTo(40.2f, 14)) << "cliff and chest";
        jump(true, /*glide=*/true);
        land(6);
        ASSERT_TRUE(walkTo(54.4f)) << "over the gap";
        jump(false);
        land();
        walkTo(70, 6);
        stick(0);
    }

    /// Off the front edge of the meadow into the lava, until the level is lost.
    void fallUntilLost() {
        for (int fall = 0; fall < 3 && !GameData::GameEnd; ++fall) {
            stick(0, -1);
            for (int i = 0; i < 240 && !GameData::PlayerDead; ++i) frames(1);
            ASSERT_TRUE(GameData::PlayerDead) << "fall " << fall;
            stick(0);
            frames(130);  // lying in the lava for 2 s, then back at the start
        }
        ASSERT_TRUE(GameData::GameEnd);
    }
    int saved(const char* key, int otherwise) { return app_->store()->getInt(key, otherwise); }
    int levelCoins() { return dragon::GameController::Instance()->CurrentCoin; }
    /// The level as a tester's state dump reports it.
    nlohmann::json level() {
        return app::dumpState(engine(), app_->store(), app_->framesRun())["game"]["level"];
    }

    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
    std::ostringstream script_;
    float stickX_ = 0, stickY_ = 0;
    bool held_[5] = {};
};

TEST_F(LevelOneTest, FromTheMenuToTheFlagSavesCoinsDiamondsAndTheNextLevel) {
    launch(options("play"));
    enterLevelOne();
    EXPECT_EQ(saved("GameHeart", -1), 4) << "entering a level spends a heart";
    playToTheFlag();
    ASSERT_TRUE(shown("LevelUI/Canvas/WinPanel"));
    const int coins = levelCoins();
    EXPECT_GT(coins, 15) << "the coins along the path and the chest";
    const nlohmann::json won = level();
    EXPECT_EQ(won["number"], 1);
    EXPECT_EQ(won["result"], "won");
    EXPECT_EQ(won["ended"], true);
    EXPECT_EQ(won["panel"], "WinPanel");
    EXPECT_EQ(won["coins"], coins);
    EXPECT_GT(won["maxHealth"], 0);
    EXPECT_EQ(saved("GameCoins", -1), coins);
    EXPECT_EQ(saved("GameDiamonds", -1), 2);
    EXPECT_EQ(saved("GameCurrentLevel", -1), 2);
    click("LevelUI/Canvas/WinPanel/NextButton");
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "MainScene");
    EXPECT_TRUE(shown("Canvas/LevelsPanel")) << "the level list opens at once";
    EXPECT_FALSE(shown("Canvas/LevelsPanel/Grid/Level2/Lock"));
    EXPECT_TRUE(shown("Canvas/LevelsPanel/Grid/Level3/Lock"));
}

TEST_F(LevelOneTest, ADeathRevivedWithDiamondsPlaysOnWithFullHealth) {
    launch(options("revive"), /*diamonds=*/25);
    enterLevelOne();
    // A bite that empties the health (a monster's hit goes through the contact rules).
    EXPECT_EQ(level()["result"], "playing");
    EXPECT_EQ(level()["panel"], "none");
    engine().find("PlayerDragon")->getComponent<dragon::PlayerController>()->TakeDamege(1000);
    frames(60);
    EXPECT_TRUE(dragonPlays("Death")) << "the dragon lies dead while the offer runs";
    ASSERT_TRUE(shown("LevelUI/Canvas/RevivalPanel"));
    EXPECT_EQ(level()["panel"], "RevivalPanel");
    EXPECT_EQ(level()["result"], "lost");
    EXPECT_EQ(level()["health"], 0);
    click("LevelUI/Canvas/RevivalPanel/ReviveButton");
    frames(60);
    EXPECT_FALSE(dragonPlays("Death")) << "a paid revival stands the dragon up";
    EXPECT_EQ(saved("GameDiamonds", -1), 15);
    EXPECT_FALSE(GameData::GameEnd);
    EXPECT_FALSE(shown("LevelUI/Canvas/RevivalPanel"));
    EXPECT_TRUE(shown("LevelUI/Canvas/CommonPanel"));
    auto* controller = dragon::GameController::Instance();
    EXPECT_EQ(controller->CurrentBlood, controller->MaxBlood);
    const nlohmann::json revived = level();
    EXPECT_EQ(revived["result"], "playing");
    EXPECT_EQ(revived["ended"], false);
    EXPECT_EQ(revived["panel"], "none");
    EXPECT_EQ(revived["health"], revived["maxHealth"]);
    const float x = dragonAt().x;
    ASSERT_TRUE(walkTo(x + 3, 3)) << "the dragon moves again";
}

// The last fall into the lava ends the level; the player pays while the dragon still lies there
// and keeps holding the stick. The dragon is back at the start at once, not hurt again.
TEST_F(LevelOneTest, ARevivalPaidWhileLyingInTheLavaPutsTheDragonBackUnhurt) {
    launch(options("lava-revive"), /*diamonds=*/25);
    enterLevelOne();
    const engine::Vector3 start = dragonAt();
    for (int fall = 0; fall < 3; ++fall) {
        stick(0, -1);
        for (int i = 0; i < 240 && !GameData::PlayerDead; ++i) frames(1);
        ASSERT_TRUE(GameData::PlayerDead) << "fall " << fall;
        if (fall == 2) break;
        stick(0);
        frames(130);
    }
    ASSERT_TRUE(GameData::GameEnd) << "35, 18, 1, then the third fall";
    frames(90);  // 1.5 s into the 2 s on deadly ground, the stick still held
    ASSERT_TRUE(shown("LevelUI/Canvas/RevivalPanel"));
    click("LevelUI/Canvas/RevivalPanel/ReviveButton");
    EXPECT_EQ(saved("GameDiamonds", -1), 15);
    EXPECT_NEAR(dragonAt().x, start.x, 0.1f) << "back at the start at once";
    EXPECT_NEAR(dragonAt().z, start.z, 0.1f);
    frames(45);  // past the moment the old put-back would have come, stick held
    auto* controller = dragon::GameController::Instance();
    EXPECT_EQ(controller->CurrentBlood, controller->MaxBlood) << "no second hit after paying";
    EXPECT_FALSE(GameData::PlayerDead);
    EXPECT_FALSE(GameData::GameEnd);
    stick(0);
}

TEST_F(LevelOneTest, ADeathLeftThroughTheLosePanelSavesNothing) {
    launch(options("lose"), /*diamonds=*/9);
    enterLevelOne();
    walkTo(7);  // a few coins, never saved
    ASSERT_GT(levelCoins(), 0);
    fallUntilLost();  // deadly ground three times: 35, 18, 1, then the level is lost
    EXPECT_EQ(dragon::GameController::Instance()->CurrentBlood, 0);
    click("LevelUI/Canvas/RevivalPanel/ReviveButton");
    EXPECT_EQ(saved("GameDiamonds", -1), 9) << "too few diamonds: nothing is paid";
    ASSERT_TRUE(shown("LevelUI/Canvas/LosePanel"));
    const nlohmann::json lost = level();
    EXPECT_EQ(lost["result"], "lost");
    EXPECT_EQ(lost["panel"], "LosePanel");
    EXPECT_EQ(lost["health"], 0);
    EXPECT_EQ(lost["coins"], levelCoins());
    click("LevelUI/Canvas/LosePanel/ExitButton");
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "MainScene");
    EXPECT_EQ(saved("GameCoins", 0), 0) << "coins of a lost level are not saved";
    EXPECT_EQ(saved("GameCurrentLevel", 1), 1);
}

TEST_F(LevelOneTest, ARecordedRunToTheFlagReplaysToTheSameState) {
    // The session is played once by watching the dragon, and written down as a script.
    launch(options("pilot"));
    enterLevelOne();
    playToTheFlag();
    ASSERT_TRUE(shown("LevelUI/Canvas/WinPanel"));
    note("quit");
    app_->finish();
    app_.reset();
    const std::string script = (dir_.path() / "level1.script").string();
    std::ofstream(script) << script_.str();

    app::AppOptions recorded = options("recorded");
    recorded.script = script;
    recorded.record = (dir_.path() / "level1.replay").string();
    ASSERT_EQ(app::runGame(recorded), 0);
    app::AppOptions replayed = options("replayed");
    replayed.replay = recorded.record;
    ASSERT_EQ(app::runGame(replayed), 0);

    const nlohmann::json a = readJson(recorded.dumpState), b = readJson(replayed.dumpState);
    ASSERT_FALSE(a.is_null());
    EXPECT_EQ(a["scene"], "Scene1");
    EXPECT_EQ(a["prefs"]["GameCurrentLevel"], 2) << "the scripted run reached the flag as well";
    EXPECT_EQ(b["scene"], a["scene"]);
    EXPECT_EQ(b["frames"], a["frames"]);
    EXPECT_EQ(b["prefs"], a["prefs"]);
    EXPECT_EQ(b["transformHash"], a["transformHash"]);
    EXPECT_EQ(a["game"]["level"]["result"], "won");
    EXPECT_EQ(b["game"], a["game"]);
}

}  // namespace
