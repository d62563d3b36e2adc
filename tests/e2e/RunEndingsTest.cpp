// How a run of the game program ends on what it is given: options out of range, settings of the
// wrong kind, a second game on the same save, Ctrl+C, saved texts that are not UTF-8, recordings
// that do not match the save or were cut short, outputs that cannot be written; and what its log
// lines say in a headless run.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/runner/GameApp.h"
#include "app/runner/StateDump.h"
#include "e2e/AppOptionsForTests.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace e2etest {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Runs option parsing and whole games inside the test process and checks the exit code together
// with what was said or written. The option table needs only app::parseOptions. The other tests
// take their options from RunEndingsTest, whose asset folder holds just this one-object scene, and
// either call runGame or drive a GameApp by hand through setUp, iterate and finish. The name given
// to options() picks the save, so runs that must share one use the same name and the others stay
// apart.
constexpr const char* kTinyScene = R"({ "objects": [ { "name": "Thing" } ] })";

// args leaves out the program's name, which the loop puts in front, and holds at least one word,
// since the failure message reads args[0].
struct OptionCase {
    std::vector<std::string> args;
    std::optional<int> exit;  // nullopt: the run goes ahead
};

TEST(ProgramOptions, OutOfRangeValuesAreUsageErrorsWithShortMessages) {
    // The rows sit on both sides of the limits: 18446744073709551615 is 2^64 - 1, the largest
    // unsigned 64-bit number, and is taken, while one more is refused. 1e309, 1e400 and 1e999 are
    // beyond the largest double, about 1.8e308.
    const OptionCase cases[] = {
        {{"--frames", "10"}, std::nullopt},
        {{"--seconds", "0.5", "--fixed-dt", "0.0166667"}, std::nullopt},
        {{"--frames", "0"}, 2},
        {{"--frames", "-3"}, 2},
        {{"--frames", "1e400"}, 2},
        {{"--frames", "99999999999"}, 2},
        {{"--seconds", "0"}, 2},
        {{"--seconds", "nan"}, 2},
        {{"--fixed-dt", "inf"}, 2},
        {{"--fixed-dt", "-0.1"}, 2},
        {{"--fixed-dt", "1e309"}, 2},
        {{"--at", "-1"}, 2},
        {{"--game", "chess"}, 2},
        {{"--seed", "18446744073709551615"}, std::nullopt},
        {{"--seed", "-1"}, 2},
        {{"--seed", ""}, 2},
        {{"--seed", "18446744073709551616"}, 2},
        {{"--seed", "0x10"}, 2},
        {{"--max-fps", "30", "--frames", "2"}, std::nullopt},
        {{"--max-fps", "0"}, 2},
        {{"--max-fps", "-60"}, 2},
        {{"--max-fps", "1e999"}, 2},
        {{"--screenshot", "."}, 2},
        {{"--screenshot", ""}, 2},
        {{"--dump-state", "/"}, 2},
        {{"--no-such-option"}, 2},
        {{"--help"}, 0},
    };
    for (const OptionCase& c : cases) {
        std::vector<std::string> words = {"game"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must be complete first and must
        // not grow afterwards.
        for (auto& w : words) argv.push_back(w.data());
        // Fresh options for each row, so that no value of an earlier row carries over.
        app::AppOptions o;
        // Both captures are ended before the next row starts them again, as gtest allows one
        // capture per stream at a time. The text on stdout is dropped.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto exit = app::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit, c.exit) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (c.exit == 2) {
            EXPECT_LT(err.size(), 200u) << err;
            // 1.79769 is how the largest double begins when printed; a message that quoted it as
            // an upper limit would help nobody.
            EXPECT_EQ(err.find("1.79769"), std::string::npos) << err;
        }
    }
}

// gtest builds a new fixture for each test, so both folders start empty every time: dir_ takes
// saves, scripts and outputs, assets_ what the run loads.
class RunEndingsTest : public testing::Test {
protected:
    app::AppOptions options(const std::string& name) {
        app::AppOptions o = baseOptions(dir_, name);
        o.headless = true;
        o.assetDir = assets_.path().string();
        o.scene = "Tiny";
        // Only the printed log is off: LogCapture still receives the messages, which the tests
        // below depend on.
        o.logLevel = "off";
        return o;
    }
    void SetUp() override { assets_.write("scenes/Tiny.scene.json", kTinyScene); }
    testsupport::TempDir dir_, assets_;
};

TEST_F(RunEndingsTest, SettingsOfTheWrongKindNameTheKeyAndEndWithCodeOne) {
    struct Case {
        const char* settings;
        const char* said;
    };
    // Each row spoils one thing and expects the message to name the key by its path. The row that
    // sets only tiles expects a complaint about dragon, whose entry is then missing. The last row
    // is JSON that stops in the middle of an object.
    const Case cases[] = {
        {R"([1, 2])", "game.json: the settings are a list"},
        {R"({"games": "dragon"})", "game.json: games is a text, not an object"},
        {R"({"games": {"dragon": 3}})", "games.dragon is a number"},
        {R"({"games": {"dragon": {"firstScene": 7}}})", "games.dragon.firstScene is a number, not a text"},
        {R"({"games": {"tiles": {"firstScene": "Tiny"}}})", "games.dragon.firstScene is missing"},
        {R"({"services": []})", "services is a list"},
        {R"({"services": {"adverts": "on"}})", "services.adverts is a text"},
        {R"({"layers": {"Ground": 1e10}})", "layers.Ground"},
        {R"({"layers": {"Ground": 8, "Lava": 8}, "collisionMatrix": {"Ground": ["Ground"]}})",
         "game.json: layers.Lava is 8, as layers.Ground is; two layers cannot share an index"},
        {R"({"layers": {"Water": 7}})", "game.json: layers.Water is 7; Water is the built-in layer 4"},
        {R"({"layers": {"": 9}})", "game.json: layers has a layer without a name"},
        {R"({"games": {"dragon": {"firstScene": "Tiny")", "game.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        assets_.write("game.json", c.settings);
        app::AppOptions o = options("settings");
        // With no scene from the options, the run has to turn to the settings' firstScene, which
        // the firstScene rows spoil.
        o.scene.clear();
        // One capture per row, made before the run, so that an error of an earlier row cannot
        // satisfy this one.
        LogCapture log;
        EXPECT_EQ(app::runGame(o), 1) << c.settings;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.said)) << c.settings;
    }
}

TEST_F(RunEndingsTest, WhatTheRunCannotReadOrWriteEndsItWithAnErrorCode) {
    const std::string folder = dir_.path().string();
    // No step of this test makes the shots folder, so the size check at the end also shows that
    // the run creates it.
    const std::string shot = (dir_.path() / "shots" / "two.png").string();
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    auto script = [&](const std::string& name, const std::string& text) {
        const std::string file = (dir_.path() / name).string();
        std::ofstream(file) << text;
        return file;
    };
    const std::string shotScript = script("shot.script", "frame 2 screenshot " + shot + "\n");
    // /dev/full is a Linux device that opens normally and fails each write with "No space left on
    // device".
    const std::string fullScript = script("full.script", "frame 2 screenshot /dev/full\n");
    // The bad scene stands at frame 90, behind a quit at frame 1, so its error can only come from
    // a check of the whole script at the start. The :2 in the expected message is its line in the
    // script.
    const std::string sceneScript = script("scene.script", "frame 1 quit\nframe 90 scene Nowhere\n");
    struct Case {
        const char* name;
        std::function<void(app::AppOptions&)> set;
        int exit;
        const char* said;  // null: no error about outputs
    };
    const Case cases[] = {
        {"--screenshot on a full disk", [](auto& o) { o.screenshot = "/dev/full"; }, 2,
         "cannot write the screenshot /dev/full: No space left on device"},
        {"--dump-state on a full disk", [](auto& o) { o.dumpState = "/dev/full"; }, 1,
         "cannot write the state dump /dev/full: No space left on device"},
        {"--script names a folder", [&](auto& o) { o.script = folder; }, 2, "is a folder"},
        {"--replay names a folder", [&](auto& o) { o.replay = folder; }, 2, "is a folder"},
        {"a script's screenshot on a full disk", [&](auto& o) { o.script = fullScript; }, 2,
         "cannot write the screenshot /dev/full"},
        // Known before the first frame, not when the line's time comes.
        {"a script's scene that does not exist", [&](auto& o) { o.script = sceneScript; }, 1,
         "scene.script:2: no scene is named 'Nowhere'"},
        // Headless, a script's screenshot is drawn offscreen without --screenshot.
        {"a script's screenshot, headless", [&](auto& o) { o.script = shotScript; }, 0, nullptr},
    };
    for (const Case& c : cases) {
        app::AppOptions o = options("outputs");
        // Four frames reach the scripts' screenshot at frame 2.
        o.frames = 4;
        c.set(o);
        LogCapture log;
        EXPECT_EQ(app::runGame(o), c.exit) << c.name;
        if (c.said) {
            EXPECT_TRUE(log.contains(LogLevel::Error, c.said)) << c.name;
        } else {
            EXPECT_FALSE(log.contains(LogLevel::Error, "screenshot")) << c.name;
        }
    }
    // Written by the last row. A missing file makes file_size throw, which fails the test as well.
    EXPECT_GT(std::filesystem::file_size(shot), 100u) << "the headless script's screenshot";
}

TEST_F(RunEndingsTest, HeadlessLogLinesNameTheirFrameAndGameTime) {
    const std::string file = (dir_.path() / "click.script").string();
    std::ofstream(file) << "frame 3 click Nowhere\n";
    app::AppOptions o = options("log");
    o.script = file;
    o.frames = 5;
    o.fixedDt = 1.0f / 60.0f;
    // options() turns the printed log off; it has to be back on for the warning to reach stderr.
    o.logLevel = "warning";
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runGame(o), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Frame 3 at 1/60 s a frame is 3/60 = 0.050 s of game time. The missed click is only a
    // warning, so the run still ends with 0.
    EXPECT_NE(err.find("[frame 3, 0.050 s] click: no clickable UI element at 'Nowhere'"), std::string::npos)
        << err;
}

TEST_F(RunEndingsTest, ASecondGameOnTheSameSaveStopsWithCodeOne) {
    app::GameApp first(options("shared"));
    ASSERT_TRUE(first.setUp());
    first.store()->setInt("GameCoins", 70);

    testing::internal::CaptureStderr();
    // first is still running here and holds the save that the same name leads to.
    app::GameApp second(options("shared"));
    EXPECT_FALSE(second.setUp());
    // finish() is called even though setUp() failed, since it is what hands back the exit code.
    EXPECT_EQ(second.finish(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already running"), std::string::npos);

    // finish() gives the folder up, not the destructor: first still exists when third sets up.
    EXPECT_EQ(first.finish(), 0);
    // The first game's progress is whole, and the folder is free again.
    app::GameApp third(options("shared"));
    ASSERT_TRUE(third.setUp());
    EXPECT_EQ(third.store()->getInt("GameCoins"), 70);
}

TEST_F(RunEndingsTest, AStopSignalEndsTheRunLikeItsLastFrame) {
    for (int sig : {SIGINT, SIGTERM}) {
        // A save for each signal, so that the second pass cannot find the coins of the first.
        app::AppOptions o = options(sig == SIGINT ? "int" : "term");
        o.dumpState = (dir_.path() / (o.dataDir + ".json")).string();
        app::GameApp game(o);
        ASSERT_TRUE(game.setUp());
        ASSERT_TRUE(game.iterate());
        // Set after the last full frame, so the value has to reach the dump and the disk through
        // the way the run ends.
        game.store()->setInt("GameCoins", 5);
        // raise() returns only after the handler has run, so the next iterate() already sees the
        // stop. setUp() must come first: without a handler either signal would kill the test
        // process.
        raise(sig);  // the process lives on: the game caught it
        EXPECT_FALSE(game.iterate());
        EXPECT_EQ(game.finish(), 0);
        std::ifstream dump(o.dumpState);
        ASSERT_TRUE(dump.good()) << "no state dump after " << sig;
        EXPECT_EQ(nlohmann::json::parse(dump)["prefs"]["GameCoins"], 5);
        EXPECT_EQ(platform::PreferenceStore::open(o.dataDir)->getInt("GameCoins"), 5);
    }
}

TEST_F(RunEndingsTest, SavedTextsThatAreNotUtf8AreEscapedInTheDump) {
    app::GameApp game(options("bytes"));
    ASSERT_TRUE(game.setUp());
    // c3 a9 is a whole character, while e9 is a lead byte with a plain t behind it, and ff occurs
    // nowhere in UTF-8.
    game.store()->setString("name\xff", "caf\xc3\xa9 \xe9t\xc3\xa9 \xed\xa0\x80 \xc0\xaf");
    const nlohmann::json state = app::dumpState(*game.engine(), game.store(), 0);
    // dump() throws on text that is not UTF-8, so the escaping must already be done in dumpState.
    const std::string text = state.dump();
    const nlohmann::json back = nlohmann::json::parse(text);
    // Valid characters stay as they are; each stray byte (a lone lead, a surrogate, an overlong
    // slash) shows as \xNN.
    EXPECT_EQ(back["prefs"]["name\\xff"], "caf\xc3\xa9 \\xe9t\xc3\xa9 \\xed\\xa0\\x80 \\xc0\\xaf");
}

TEST_F(RunEndingsTest, AReplayWarnsWhenItsSaveDiffersOrItWasCutShort) {
    const std::string file = (dir_.path() / "run.replay").string();
    {
        app::AppOptions o = options("recorded");
        o.record = file;
        o.frames = 5;
        // The coins go in before the run, so the recording starts from a save with 10. Nothing
        // here keeps the store open when runGame needs the folder.
        platform::PreferenceStore::open(o.dataDir)->setInt("GameCoins", 10);
        EXPECT_EQ(app::runGame(o), 0);
    }
    struct Case {
        const char* name;
        int coins;
        bool cut;
        const char* warning;  // null: none
    };
    const Case cases[] = {
        {"same", 10, false, nullptr},
        {"changed", 11, false, "differs from the one the recording"},
        {"cut", 10, true, "is cut short"},
    };
    for (const Case& c : cases) {
        std::string text;
        {
            std::ifstream in(file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The changed row can only be noticed if the recording tells which save it began with.
        ASSERT_NE(text.find("\nsave "), std::string::npos) << text;
        const std::string replay = (dir_.path() / (std::string(c.name) + ".replay")).string();
        // The cut keeps what stands before the first "end ". Were that missing, substr would keep
        // the whole text and the cut row would fail for want of its warning.
        std::ofstream(replay) << (c.cut ? text.substr(0, text.find("end ")) : text);
        app::AppOptions o = options(c.name);
        o.replay = replay;
        platform::PreferenceStore::open(o.dataDir)->setInt("GameCoins", c.coins);
        LogCapture log;
        EXPECT_EQ(app::runGame(o), 0) << c.name;
        // The exact count also catches warnings that have nothing to do with the replay.
        EXPECT_EQ(log.count(LogLevel::Warning), c.warning ? 1 : 0) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning)) << c.name;
        }
    }
}

}  // namespace
}  // namespace e2etest
