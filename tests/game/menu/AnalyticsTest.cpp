/*
 * Checks the local analytics service mainly by what it writes to disk, reading the log back as
 * JSON. A FlurrySet component opens the session when its object becomes active, and events are
 * recorded only from then on. The service is shared by all callers, so a second starter meets the
 * session opened by the first. The log level decides what is echoed to the engine log, not what is
 * stored.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/FlurrySet.h"
#include "platform/services/AnalyticsLocal.h"

namespace dragon {
namespace {

using platform::Analytics;
using platform::AnalyticsLogLevel;
using testing_support::DragonTest;

class AnalyticsTest : public DragonTest {
protected:
    // Reads one JSON object from each line. A missing file gives an empty list, so a check for no
    // lines also holds when nothing was ever created; a malformed line throws and fails the test.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder() / "analytics.jsonl");
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    FlurrySet& makeStarter(const std::string& ios = "", const std::string& android = "") {
        auto& go = engine().createObject("Analytics");
        // The object stays inactive until both keys are set, because activation is what starts the
        // session and it must see them. Empty keys fall back to those in the game settings.
        go.setActive(false);
        auto& f = go.addComponent<FlurrySet>();
        f._iosApiKey = ios;
        f._androidApiKey = android;
        go.setActive(true);
        return f;
    }
};

TEST_F(AnalyticsTest, SceneStartOpensOneSessionWithTheKeysFromGameData) {
    makeStarter();
    makeStarter();  // the menu loaded again keeps the running session
    auto& a = Analytics::instance();
    EXPECT_EQ(a.logLevel(), AnalyticsLogLevel::All);
    EXPECT_TRUE(a.sessionStarted());
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]["event"], "session_start");
    EXPECT_EQ(l[0]["time"], "2024-03-14 10:00:00");
    // The expected key is read from the settings and not written out here, so the test holds when
    // the game data changes.
    const auto& keys = engine().settings()["services"]["analytics"];
    EXPECT_EQ(l[0]["apiKey"], keys["androidKey"]);
    EXPECT_EQ(l[0]["platform"], "linux");  // where it ran, though the phone build's key is sent
}

TEST_F(AnalyticsTest, KeysSetInTheSceneWin) {
    makeStarter("ios-own", "android-own");
    // Only the Android key is used on this platform, although both were given.
    EXPECT_EQ(Analytics::local().apiKey(), "android-own");
}

TEST_F(AnalyticsTest, EventsAreRecordedAtEveryLevelButOnlyEchoedAtAll) {
    struct Case {
        AnalyticsLogLevel level;
        bool echoed;
    };
    const Case cases[] = {{AnalyticsLogLevel::None, false},
                          {AnalyticsLogLevel::CriticalOnly, false},
                          {AnalyticsLogLevel::Debug, false},
                          {AnalyticsLogLevel::All, true}};
    makeStarter();
    auto& a = Analytics::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::analyticsLogLevelName(c.level));
        a.setLogLevel(c.level);
        // A new capture for each case, so an echo from an earlier level cannot count for this one.
        engine::LogCapture log;
        a.logEvent("level_start", {{"level", "3"}});
        EXPECT_EQ(log.contains("level_start"), c.echoed);
    }
    const auto l = lines();
    // One session_start line plus one event for each of the four levels makes five.
    ASSERT_EQ(l.size(), 1u + std::size(cases));
    EXPECT_EQ(l.back()["event"], "level_start");
    EXPECT_EQ(l.back()["params"]["level"], "3");
}

// The log is rotated before it passes its cap: the newest events are in the current file, the
// ones before in the previous one, and the two together stay within twice the cap.
TEST_F(AnalyticsTest, AFullLogBecomesThePreviousOne) {
    makeStarter();
    auto& a = Analytics::instance();
    const std::string padding(200, 'x');
    int written = 0;
    while (!std::filesystem::exists(platform::LocalAnalyticsService::previousLogFile())) {
        // Stops the loop with a message if rotation never happens; without this bound it would run
        // forever.
        ASSERT_LT(written, 10000) << "the log never rotated";
        a.logEvent("filler", {{"n", std::to_string(written++)}, {"pad", padding}});
    }
    // At least 400,000 further bytes from the padding alone, to show that the cap holds as logging
    // goes on after the first rotation.
    for (int i = 0; i < 2000; ++i) a.logEvent("filler", {{"n", std::to_string(written++)}, {"pad", padding}});
    const auto cap = platform::LocalAnalyticsService::kRotateBytes;
    EXPECT_LE(std::filesystem::file_size(platform::LocalAnalyticsService::logFile()), cap);
    EXPECT_LE(std::filesystem::file_size(platform::LocalAnalyticsService::previousLogFile()), cap);
    const auto l = lines();
    ASSERT_FALSE(l.empty());
    // The counter goes up after each use, so the newest event carries written - 1; rotation must
    // not lose it.
    EXPECT_EQ(l.back()["params"]["n"], std::to_string(written - 1));
}

TEST_F(AnalyticsTest, NothingIsRecordedBeforeTheSessionOrWithoutADataFolder) {
    auto& a = Analytics::instance();
    a.logEvent("early");
    // The folder is removed before the starter runs, so opening the session is what meets the
    // missing folder and warns. The event logged before and the one after must both leave no
    // trace.
    platform::DataFolder::clear();
    {
        engine::LogCapture log;
        makeStarter();
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no data folder"));
    }
    a.logEvent("lost");
    EXPECT_TRUE(lines().empty());
}

TEST_F(AnalyticsTest, NoKeyForThePlatformLeavesTheSessionClosed) {
    // The arguments are the iOS key and then the Android key. The second is the one that counts
    // here, and an empty one opens no session even though the other is given.
    Analytics::local().startSession("ios-only", "");
    EXPECT_FALSE(Analytics::instance().sessionStarted());
    EXPECT_TRUE(lines().empty());
}

TEST_F(AnalyticsTest, LevelNamesReadBackAndUnknownNamesAreCriticalOnly) {
    for (auto level : {AnalyticsLogLevel::None, AnalyticsLogLevel::CriticalOnly, AnalyticsLogLevel::Debug,
                       AnalyticsLogLevel::All})
        EXPECT_EQ(platform::analyticsLogLevelFromName(platform::analyticsLogLevelName(level)), level);
    EXPECT_EQ(platform::analyticsLogLevelFromName("ALL"), AnalyticsLogLevel::All);
    // An unknown name falls back to a quiet level and not to All, so a misspelt setting does not
    // echo every event.
    EXPECT_EQ(platform::analyticsLogLevelFromName("loud"), AnalyticsLogLevel::CriticalOnly);
}

}  // namespace
}  // namespace dragon
