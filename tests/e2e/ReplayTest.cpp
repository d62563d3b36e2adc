// A scripted session recorded, then played back twice: every run ends in the same state (the
// hash of every transform, the saved values, the scene), so a replay reproduces a play session.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runner/GameApp.h"
#include "e2e/AppOptionsForTests.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/WallClock.h"
#include "support/TempDir.h"

namespace e2etest {
namespace {

// A missing file marks the test failed but does not stop it, since a helper that returns a value
// cannot use ASSERT. With exceptions turned off, text that is not JSON comes back as a discarded
// value instead of throwing.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << file;
    return nlohmann::json::parse(in, nullptr, false);
}

using platform::PlayerPrefs;

// Reads every kind of input the front end feeds, plus randomness, frame time and the wall clock,
// and leaves their traces in its placement and in saved values.
class ReplayProbe final : public engine::Behaviour {
public:
    // The placement is a running sum, so a single frame with another input, frame time or random
    // draw shifts the final position and with it the transform hash. Events that happen once are
    // counted in the saved values instead, where a lost or doubled one shows as a wrong number.
    void Update() override {
        const engine::InputDevice& pad = engine::InputManager::activeDevice();
        engine::Vector3 p = transform().localPosition();
        p.x += (engine::Input::getAxis("Horizontal") + pad.leftStick().x()) * engine::Time::deltaTime();
        // Drawn on each update, so y depends on the seed and on the number of frames as well.
        p.y += engine::Random::range(-0.01f, 0.01f);
        for (const engine::Touch& t : engine::Input::touches()) {
            p.z += t.deltaPosition.x * 0.001f;
            if (t.phase == engine::TouchPhase::Ended) add("touchEnds");
        }
        transform().setLocalPosition(p);
        if (pad.action1().wasPressed()) add("jumps");
        if (engine::Input::getKeyDown(engine::KeyCode::Space)) add("spaces");
        // Overwritten on each update: what stays saved is the game's time at the probe's last one.
        PlayerPrefs::SetString("clock", platform::WallClock::now().toString());
    }
    void OnBack() { add("backs"); }

private:
    // A key not saved yet has to count from 0, as the test expects exactly 1 after a single event.
    static void add(const char* key) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + 1); }
};

// The registered name must match the component type in kProbeScene. OnBack is registered by name
// because the probe never calls it itself.
ENGINE_REGISTER_AT_START(ReplayProbe, "ReplayProbe") { t.op("OnBack", &ReplayProbe::OnBack); }

// The child has no component of its own. It only moves along with the probe, which puts a parented
// transform into the hash.
constexpr const char* kProbeScene = R"({ "objects": [
  { "name": "Probe", "components": [ { "type": "ReplayProbe" } ],
    "children": [ { "name": "Child", "transform": { "position": [0, 1, 0] } } ] } ] })";

constexpr const char* kScript = R"(# everything a player or a script can do
at 0.1 hold right
at 0.3 tap 50% 50%
at 0.4 swipe 100 100 300 120 0.1
at 0.6 release stick
at 0.7 press Space
at 0.8 hold button 1
at 0.9 release button 1
at 1.0 back
at 1.1 clock +3600
at 1.2 key down LeftArrow
at 1.5 key up LeftArrow
at 1.8 quit
)";

struct Session {
    const char* name;
    bool windowed;  // real (varying) frame times in a window, else headless with a fixed one
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Session; without
// it a failing parameter is printed as raw bytes.
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class ReplayTest : public testing::TestWithParam<Session> {
protected:
    void SetUp() override {
        assets_.write("scenes/Probe.scene.json", kProbeScene);
        script_ = dir_.write("play.script", kScript).string();
    }
    // The recording runs on a set clock that is moved on an hour. The wall clock is shared by the
    // whole process, so later tests would otherwise inherit that time.
    void TearDown() override { platform::WallClock::useSystem(); }

    // The run's name keeps the state dumps apart, so a replay cannot overwrite the recording's
    // dump before the two are compared.
    app::AppOptions options(const std::string& run) {
        app::AppOptions o = baseOptions(dir_, run);
        o.assetDir = assets_.path().string();
        o.dumpState = (dir_.path() / (run + ".json")).string();
        return o;
    }
    // Seed and clock are pinned so that the session starts from known values. In a window fixedDt
    // is left alone, so the frame times vary and the replay has to reproduce them from the file.
    nlohmann::json record() {
        app::AppOptions o = options("recorded");
        o.scene = "Probe";
        o.script = script_;
        o.record = replayFile();
        o.seed = 99;
        o.clock = "2024-05-01 12:00:00";
        o.headless = !GetParam().windowed;
        if (!GetParam().windowed) o.fixedDt = 1.0f / 60.0f;
        EXPECT_EQ(app::runGame(o), 0);
        return readJson(o.dumpState);
    }
    // Scene, script, seed, clock and frame time are deliberately not set here: they have to come
    // from the replay file. It runs headless even when the session was recorded in a window.
    nlohmann::json replay(const std::string& run) {
        app::AppOptions o = options(run);
        o.headless = true;
        o.replay = replayFile();
        EXPECT_EQ(app::runGame(o), 0);
        return readJson(o.dumpState);
    }
    std::string replayFile() const { return (dir_.path() / "session.replay").string(); }

    testsupport::TempDir dir_, assets_;
    std::string script_;
};

TEST_P(ReplayTest, PlayedBackTwiceEndsWhereTheSessionEnded) {
    // Must come first, because it writes the file both replays read.
    const nlohmann::json recorded = record();
    const nlohmann::json first = replay("first");
    const nlohmann::json second = replay("second");

    // The session really was played: each kind of input reached the game once.
    const nlohmann::json& prefs = recorded["prefs"];
    // A key that was never saved reads as 0, so an input that got lost fails here rather than
    // passing as equal in all three runs.
    EXPECT_EQ(prefs.value("jumps", 0), 1);
    EXPECT_EQ(prefs.value("spaces", 0), 1);
    EXPECT_EQ(prefs.value("backs", 0), 1);
    // The tap, the swipe, and the left arrow's swipe (the probe has no on-screen stick).
    EXPECT_EQ(prefs.value("touchEnds", 0), 3);
    // The first 13 characters reach to the hour: 12:00:00 plus 3600 s gives 13. Minutes and
    // seconds are left out because the session's own time runs on; the replays must match the full
    // text.
    EXPECT_EQ(prefs.value("clock", std::string()).substr(0, 13), "2024-05-01 13") << "moved on an hour";

    for (const nlohmann::json* run : {&first, &second}) {
        EXPECT_EQ((*run)["scene"], recorded["scene"]);
        EXPECT_EQ((*run)["frames"], recorded["frames"]);
        EXPECT_EQ((*run)["prefs"], recorded["prefs"]);
        EXPECT_EQ((*run)["transformHash"], recorded["transformHash"]);
    }
}

// The name ends up in the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sessions, ReplayTest,
                         testing::Values(Session{"headless", false}, Session{"windowed", true}),
                         [](const testing::TestParamInfo<Session>& i) { return std::string(i.param.name); });

TEST(ReplayFile, RejectsWhatItCannotReplay) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text but the first has a valid header, so it is the line after it that gets refused. In
    // the key case both events are well formed, and only the step back from frame 5 to frame 2 is
    // wrong.
    const Case cases[] = {
        {"scene A\n", "not a replay file"},
        {"# replay 1\nat 3 fly 1 2\n", "unknown event 'fly'"},
        {"# replay 1\nat 5 key-down A\nat 2 key-up A\n", "out of frame order"},
        {"# replay 1\nat 1 touch-began 0 12\n", "bad arguments"},
        {"# replay 1\ndt 1 0.016\n", "bad frame time"},
        {"# replay 1\ndt 0 1e30\n", "bad frame time"},
        {"# replay 1\nscreen 0 720\n", "bad screen size"},
        {"# replay 1\nfixed-dt -1\n", "bad fixed-dt"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::Recording::parse(c.text, error)) << c.text;
        // Only a part of the message is compared, so the text around it may change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(ReplayFile, EventsRoundTripExactly) {
    using T = platform::InputEvent::Type;
    // Values that break easily on the way through text: floats that need all their digits, a very
    // small one, and a path with spaces that must not be split into several arguments.
    const platform::InputEvent events[] = {
        {T::TouchMoved, 3, 0.1f, 1234.5678f, ""}, {T::Stick, 0, -0.70710677f, 1e-7f, ""},
        {T::KeyDown, 0, 0, 0, "LeftArrow"},       {T::Click, 0, 0, 0, "Canvas/Level List/Level 3"},
        {T::ScreenSize, 720, 1280, 0, ""},        {T::Back, 0, 0, 0, ""},
    };
    for (const auto& e : events) {
        std::string error;
        const auto back = platform::parseEvent(platform::formatEvent(e), error);
        // Has to be an ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(back) << platform::formatEvent(e) << ": " << error;
        EXPECT_EQ(*back, e) << platform::formatEvent(e);
    }
}

// An action falls due on the first frame whose time has reached it. At 0.02 s a frame, 0.05 s is
// frame 3 (0.06), as frame 2 is only at 0.04, and 0.1 s is frame 5.
TEST(Script, TimedActionsBecomeEventsOnTheirFrames) {
    std::string error;
    auto script = app::Script::parse(
        "at 0.05 tap 50% 25%\nframe 2 swipe 0 0 100 0 0.04\nat 0.1 screenshot a.png\n", error);
    ASSERT_TRUE(script) << error;
    using T = platform::InputEvent::Type;
    std::vector<std::pair<uint64_t, T>> seen;
    std::vector<std::string> shots;
    const float dt = 0.02f;
    for (uint64_t f = 0; f < 10; ++f) {
        std::vector<platform::InputEvent> events;
        std::vector<app::ScriptCommand> commands;
        // The screen size (200 by 100) is handed over per frame, not at parsing, so percentages
        // are worked out when the action falls due.
        script->due(f, f * dt, dt, 200, 100, false, events, commands);
        for (const auto& e : events) {
            seen.emplace_back(f, e.type);
            // The swipe begins on frame 2, so the touch that begins on frame 3 is the tap.
            if (e.type == T::TouchBegan && f == 3) {
                EXPECT_FLOAT_EQ(e.x, 100);  // 50% of 200
                EXPECT_FLOAT_EQ(e.y, 25);   // 25% of 100
            }
        }
        for (const auto& c : commands) shots.push_back(std::to_string(f) + " " + c.screenshot);
    }
    // The swipe's 0.04 s cover two frames, so it begins on 2, moves on 3 and 4 and ends on 4. The
    // tap overlaps it, from 3 to 5.
    const std::vector<std::pair<uint64_t, T>> expected = {
        {2, T::TouchBegan}, {3, T::TouchMoved}, {3, T::TouchBegan},
        {4, T::TouchMoved}, {4, T::TouchEnded}, {5, T::TouchEnded},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(shots, std::vector<std::string>{"5 a.png"});
    EXPECT_TRUE(script->finished());
}

TEST(Script, BadLinesNameTheirLine) {
    // Numbers beyond what their action can take are refused here, not thrown at the frame loop.
    const char* bad[] = {"at x tap 1 2",
                         "at 1 tap 1",
                         "at 1 hold sideways",
                         "at 1 dance",
                         "tap 1 2",
                         "at -1 quit",
                         "at 1 swipe 1 2 3",
                         "at 1e999 quit",
                         "frame 1e300 quit",
                         "at 1 hold button 99999999999",
                         "at 1 release button 7",
                         "at 1 hold stick 5 0",
                         "at 1 clock 1e20",
                         "at 1 tap 1e40 5",
                         "at 1 swipe 1 1 2 2 1e-400",
                         "at 1 key down Spcae",
                         "at 1 key up None",
                         "at 1 press Enter"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(app::Script::parse(std::string("# ok\n") + line + "\n", error)) << line;
        EXPECT_EQ(error.rfind("2: ", 0), 0u) << line << " gave: " << error;
    }
    std::string error;
    // The other side of the limits: 1e-50 is tiny but still fits a double, unlike 1e-400 above. A
    // clock may be moved back although an action's time may not be negative, and key names may be
    // in lower case or a digit.
    EXPECT_TRUE(app::Script::parse(
        "at 1e-50 tap 1e-50 5\nat 1 clock -3600\nat 2 press space\nat 2 key down 1\n", error))
        << error;
    // An unknown key stops the run before it starts, naming the key.
    EXPECT_FALSE(app::Script::parse("at 9 key down Spcae\n", error));
    EXPECT_NE(error.find("no key is named 'Spcae'"), std::string::npos) << error;
}

}  // namespace
}  // namespace e2etest
