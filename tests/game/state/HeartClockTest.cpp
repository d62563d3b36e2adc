/*
 * Pins down the heart refill clock. A change made at five hearts stores the current moment as
 * text, and getSurplusTime() later compares that text with the wall clock and hands out the hearts
 * that are due. GetHeart() alone grants nothing, so the tests call getSurplusTime() first and then
 * read the count. The wall clock is fixed and moved by hand, which makes the results exact to the
 * second, and the table seeds the count and the text directly in the store.
 */
#include <string>
#include <vector>

#include "game/dragon/DragonFixture.h"
#include "game/state/ClockText.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

using platform::PlayerPrefs;
using platform::WallClock;
using testing_support::at;
using testing_support::DragonTest;

class HeartClockTest : public DragonTest {};

// Expected texts are built with the same formatter as the stored ones, so the format itself is
// checked against literals in the first test only.
std::string textAt(const char* moment) { return formatClockText(clockStampOf(at(moment))); }

TEST_F(HeartClockTest, ClockTextIsMonthDashSecondCountWithoutLeadingZeros) {
    // The day of the month is not reduced by one: the 7th counts as seven full days, so the sum is
    // 604800 + 28800 + 540 + 10 = 634150.
    EXPECT_EQ(textAt("2024-03-07 08:09:10"), "3-" + std::to_string(7 * 86400 + 8 * 3600 + 9 * 60 + 10));
    EXPECT_EQ(textAt("2024-12-31 23:59:59"), "12-2764799");
    EXPECT_EQ(GameData::timeChangeToSecond(1, 0, 0, 0), 86400);
    EXPECT_EQ(GameData::timeChangeToSecond(31, 23, 59, 59), 2764799);

    struct Parse {
        const char* text;
        bool valid;
        int month, seconds;
    };
    // Both numbers must be present and numeric, but text after the second one is ignored, so
    // "12-5-junk" still parses.
    const Parse cases[] = {
        {"3-634150", true, 3, 634150}, {"12-5-junk", true, 12, 5}, {"0", false, 0, 0}, {"", false, 0, 0},
        {"7-", false, 0, 0},           {"x-5", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = parseClockText(c.text);
        ASSERT_EQ(p.has_value(), c.valid);
        if (p) {
            EXPECT_EQ(p->month, c.month);
            EXPECT_EQ(p->seconds, c.seconds);
        }
    }
}

TEST_F(HeartClockTest, LeavingTheMaximumStartsTheWaitAndChangesBelowItLeaveItAlone) {
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    // This read also creates the key with 5, so the next change counts down from a full set.
    EXPECT_EQ(GameData::GetHeart(), 5);
    GameData::SetHeart(-1);
    EXPECT_EQ(GameData::GetHeart(), 4);
    EXPECT_EQ(GameData::getHeartTime(), textAt("2024-03-14 10:00:00"));

    WallClock::advance(100);
    // The count goes from 4 to 3 and back to 4. Neither change starts from five, so the original
    // start stays although 100 s have passed.
    GameData::SetHeart(-1);
    GameData::SetHeart(1);
    EXPECT_EQ(GameData::getHeartTime(), textAt("2024-03-14 10:00:00"));

    // A change made while full restarts the wait, even one that adds.
    PlayerPrefs::SetInt("GameHeart", 5);
    GameData::SetHeart(1);
    EXPECT_EQ(GameData::getHeartTime(), textAt("2024-03-14 10:01:40"));
}

TEST_F(HeartClockTest, OneSpentHeartComesBackAfterOnePeriodAndTheClockRests) {
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    GameData::GetHeart();
    GameData::SetHeart(-1);
    WallClock::advance(299);
    // One heart is missing, so 300 × 1 - 299 leaves 1 second to wait.
    EXPECT_EQ(GameData::getSurplusTime(), 1);
    EXPECT_EQ(GameData::GetHeart(), 4);
    WallClock::advance(1);
    // The result uses the count after the grant: no heart is missing any more, so 300 × 0 - 300 =
    // -300.
    EXPECT_EQ(GameData::getSurplusTime(), -300);
    EXPECT_EQ(GameData::GetHeart(), 5);
    EXPECT_EQ(GameData::getHeartTime(), textAt("2024-03-14 10:05:00"));
    WallClock::advance(1000);
    // With exactly five hearts the answer is 0, however long ago the stored start was.
    EXPECT_EQ(GameData::getSurplusTime(), 0);
    EXPECT_EQ(GameData::GetHeart(), 5);
}

// What one poll should give: the value returned by getSurplusTime() and the count read straight
// after it.
struct Step {
    int returned;
    int hearts;
};

struct RefillCase {
    const char* name;
    int hearts;
    std::string heartTime;
    const char* now;
    std::vector<Step> calls;     // consecutive getSurplusTime() calls at `now`
    std::string heartTimeAfter;  // empty: not checked
};

// Without a month change the returned value is 300 × (5 - hearts after the call) - seconds since
// the start. For 3 hearts and 450 s, one heart is granted and 300 × 1 - 450 = -150. The start then
// moves on by one period, leaving 150 s run, so the next call returns 300 - 150 = 150.
TEST_F(HeartClockTest, RefillTable) {
    // The second count in the text begins again each month, so times in different months cannot be
    // subtracted; a changed month fills the hearts instead, even one minute later. Text that does
    // not parse, such as "0", means no wait is running.
    const RefillCase cases[] = {
        {"20 minutes away: one heart per call, each returning -600",
         2,
         textAt("2024-03-14 10:00:00"),
         "2024-03-14 10:20:00",
         {{-600, 3}, {-600, 4}, {-600, 5}, {0, 5}},
         textAt("2024-03-14 10:20:00")},
        {"part of a period run",
         3,
         textAt("2024-03-14 10:00:00"),
         "2024-03-14 10:03:20",
         {{400, 3}, {400, 3}},
         textAt("2024-03-14 10:00:00")},
        {"time run towards the next heart carries over",
         3,
         textAt("2024-03-14 10:00:00"),
         "2024-03-14 10:07:30",
         {{-150, 4}, {150, 4}},
         textAt("2024-03-14 10:05:00")},
        {"across midnight", 4, textAt("2024-03-14 23:58:00"), "2024-03-15 00:03:00", {{-300, 5}, {0, 5}}, ""},
        {"just before due across midnight",
         4,
         textAt("2024-03-14 23:58:00"),
         "2024-03-15 00:02:59",
         {{1, 4}},
         ""},
        {"a new month fills the hearts at once",
         1,
         textAt("2024-01-31 22:00:00"),
         "2024-02-01 00:00:10",
         {{0, 5}, {0, 5}},
         ""},
        {"a new year's January is a month change too",
         3,
         textAt("2023-12-31 23:59:00"),
         "2024-01-01 00:00:00",
         {{0, 5}},
         ""},
        {"more than five hearts never refill",
         6,
         textAt("2024-03-14 09:00:00"),
         "2024-03-14 10:00:00",
         {{-300 - 3600, 6}},
         ""},
        {"clock set back: nothing until it passes the start again",
         4,
         textAt("2024-03-14 10:10:00"),
         "2024-03-14 10:00:00",
         {{300 + 600, 4}},
         textAt("2024-03-14 10:10:00")},
        {"\"0\" stored: no wait, not even across a month", 3, "0", "2024-04-02 10:00:00", {{0, 3}}, "0"},
        {"text without a dash", 2, "31536000", "2024-03-14 10:00:00", {{0, 2}}, "31536000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("GameHeart", c.hearts);
        PlayerPrefs::SetString("HeartTime", c.heartTime);
        WallClock::setFixed(at(c.now));
        // The clock stands still between these calls, so a further heart comes from the repeated
        // call and not from time passing.
        for (size_t i = 0; i < c.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            EXPECT_EQ(GameData::getSurplusTime(), c.calls[i].returned);
            EXPECT_EQ(GameData::GetHeart(), c.calls[i].hearts);
        }
        if (!c.heartTimeAfter.empty()) {
            EXPECT_EQ(GameData::getHeartTime(), c.heartTimeAfter);
        }
    }
}

TEST_F(HeartClockTest, RefillSurvivesTheProgramBeingClosed) {
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    GameData::GetHeart();
    GameData::SetHeart(-1);
    GameData::SetHeart(-1);
    // Both the count of 3 and the start text have to come back from the store, or no heart would
    // be due after five minutes.
    reopenStore();
    WallClock::advance(5 * 60);
    EXPECT_EQ(GameData::getSurplusTime(), 0);  // 300 × 1 − 300
    EXPECT_EQ(GameData::GetHeart(), 4);
}

TEST_F(HeartClockTest, PeriodFollowsMinutesPerHeart) {
    // With a period of one minute the 60 s below make one heart due. At five minutes the count
    // would stay at 3.
    GameData::every_heart_time = 1;
    PlayerPrefs::SetInt("GameHeart", 3);
    PlayerPrefs::SetString("HeartTime", textAt("2024-03-14 10:00:00"));
    WallClock::setFixed(at("2024-03-14 10:01:00"));
    EXPECT_EQ(GameData::getSurplusTime(), 60 * 1 - 60);
    EXPECT_EQ(GameData::GetHeart(), 4);
}

}  // namespace
}  // namespace dragon
