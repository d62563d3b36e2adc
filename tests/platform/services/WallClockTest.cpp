/*
 * Checks date arithmetic, text parsing and the clock's switchable time source. Expected values are
 * dates written out by hand, plus a second calendar walked one day at a time beside the epoch
 * conversion. The clock's mode and offset are static state that outlives a test, so tests that use
 * it choose a source first and the fixture restores the system clock afterwards.
 */
#include <gtest/gtest.h>

#include "platform/services/WallClock.h"

namespace platform {
namespace {

DateTime at(const char* text) {
    // A text that does not parse is reported but does not stop the test, so the comparison that
    // follows runs on a default DateTime and may fail as well.
    const auto t = DateTime::parse(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(DateTime{});
}

class WallClockTest : public testing::Test {
protected:
    // Runs even after a failed ASSERT, so a fixed or shifted clock cannot reach the next test.
    void TearDown() override { WallClock::useSystem(); }
};

struct AdvanceCase {
    const char* start;
    int64_t seconds;
    const char* expected;
};

TEST_F(WallClockTest, AdvanceCarriesAcrossDaysMonthsAndYears) {
    const AdvanceCase cases[] = {
        {"2023-03-14 23:58:00", 300, "2023-03-15 00:03:00"},  // midnight
        {"2023-01-31 23:59:00", 300, "2023-02-01 00:04:00"},  // 31-day month
        {"2023-04-30 23:59:30", 60, "2023-05-01 00:00:30"},   // 30-day month
        {"2023-02-28 23:58:00", 300, "2023-03-01 00:03:00"},  // February, common year
        {"2024-02-28 23:58:00", 300, "2024-02-29 00:03:00"},  // leap day
        {"2024-02-29 23:58:00", 300, "2024-03-01 00:03:00"},
        {"1900-02-28 23:59:59", 1, "1900-03-01 00:00:00"},    // century: not leap
        {"2000-02-28 23:59:59", 1, "2000-02-29 00:00:00"},    // 400th year: leap
        {"2023-12-31 23:58:00", 300, "2024-01-01 00:03:00"},  // year end
        {"2024-03-01 00:00:00", -1, "2024-02-29 23:59:59"},   // backwards
        {"2024-01-01 00:02:00", -300, "2023-12-31 23:57:00"},
        {"1970-01-01 00:00:00", -1, "1969-12-31 23:59:59"},  // before the epoch
        {"2023-01-01 00:00:00", 365 * 86400, "2024-01-01 00:00:00"},
        {"2024-01-01 00:00:00", 365 * 86400, "2024-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        // Fixing the clock again for every row keeps the rows independent of the previous row's
        // offset.
        WallClock::setFixed(at(c.start));
        WallClock::advance(c.seconds);
        EXPECT_EQ(WallClock::now().toString(), c.expected) << c.start << " + " << c.seconds << " s";
    }
}

TEST_F(WallClockTest, EpochCountIsUniformOverCenturies) {
    EXPECT_EQ(at("1970-01-01 00:00:00").toEpochSeconds(), 0);
    // 11017 days of 86400 s: 30 years of 365 days, 7 leap days from 1972 to 1996, then 31 + 29
    // days of 2000.
    EXPECT_EQ(at("2000-03-01 00:00:00").toEpochSeconds(), 951868800);
    EXPECT_EQ(at("2038-01-19 03:14:08").toEpochSeconds(), int64_t{1} << 31);  // past 32 bits without wrapping

    // Walking day by day must visit every valid date once, in order, 86400 s apart.
    DateTime day{1896, 1, 1, 12, 30, 15};
    // Only this first count comes from the code under test; later ones grow by addition. Starting
    // in 1896 covers negative counts, and the walk passes 1900 and 2100, which are not leap years,
    // and 2000, which is.
    int64_t seconds = day.toEpochSeconds();
    while (day.year < 2105) {
        ASSERT_TRUE(day.valid()) << day.toString();
        ASSERT_EQ(DateTime::fromEpochSeconds(seconds), day);
        DateTime next = day;
        // For example, 1900-02-28 becomes day 29, which exceeds 28, so the next day is 1900-03-01.
        if (++next.day > daysInMonth(next.year, next.month)) {
            next.day = 1;
            if (++next.month > 12) {
                next.month = 1;
                ++next.year;
            }
        }
        // ASSERT rather than EXPECT in this loop, since one calendar error could otherwise repeat
        // over more than 76,000 days.
        ASSERT_LT(day, next);
        seconds += 86400;
        ASSERT_EQ(next.toEpochSeconds(), seconds) << next.toString();
        day = next;
    }
}

TEST_F(WallClockTest, ParseAcceptsWhatToStringWrites) {
    for (const char* text :
         {"2024-02-29 23:59:59", "0001-01-01 00:00:00", "1999-12-31 00:00:09", "2023-06-05 07:08:09"}) {
        const auto t = DateTime::parse(text);
        // Must stop here on failure, because the next line dereferences the optional.
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(t->toString(), text);
    }
    // A "T" separator is accepted too; toString writes a space, so this is compared by value.
    EXPECT_EQ(DateTime::parse("2023-06-15T08:30:00"), (DateTime{2023, 6, 15, 8, 30, 0}));
}

TEST_F(WallClockTest, ParseRejectsBadTexts) {
    for (const char* text : {
             "",
             "2023-02-29 00:00:00",  // not a leap year
             "1900-02-29 00:00:00",
             "2023-04-31 10:00:00",
             "2023-13-01 00:00:00",
             "2023-00-10 00:00:00",
             "2023-01-00 00:00:00",
             "2023-01-01 24:00:00",
             "2023-01-01 12:60:00",
             "2023-01-01 12:00:60",
             "2023-1-01 12:00:00",
             "2023-01-01 12:00:00 ",
             " 2023-01-01 12:00:00",
             "2023/01/01 12:00:00",
             "2023-01-01_12:00:00",
             "2023-01-01",
             "2023-01-01 12:00",
             "+023-01-01 12:00:00",
             "2023-01-01 12:00:0x",
             "2023-01-01 1 :00:00",
         }) {
        // The quotes make an empty text and leading or trailing spaces visible in the failure
        // message.
        EXPECT_FALSE(DateTime::parse(text)) << '"' << text << '"';
    }
}

TEST_F(WallClockTest, ModesAndOffsets) {
    const DateTime start{2023, 3, 14, 23, 58, 0};
    WallClock::setFixed(start);
    EXPECT_EQ(WallClock::now(), start);
    EXPECT_EQ(WallClock::now(), start);  // frozen
    WallClock::advance(90);
    EXPECT_EQ(WallClock::now(), (DateTime{2023, 3, 14, 23, 59, 30}));
    // Choosing a moment drops the earlier offset.
    WallClock::setFixed(start);
    EXPECT_EQ(WallClock::now(), start);

    // A started clock runs on from its moment and takes offsets too.
    WallClock::startAt(start);
    WallClock::advance(3600);
    const DateTime running = WallClock::now();
    // Real time passes between the calls, so only bounds can be checked; the lower one is 00:58:00
    // on the next day.
    EXPECT_GE(running, start.plusSeconds(3600));
    EXPECT_LE(running, WallClock::now());

    WallClock::useSystem();
    const DateTime system = WallClock::now();
    EXPECT_TRUE(system.valid());
    WallClock::advance(400 * 86400);
    EXPECT_GE(WallClock::now(), system.plusSeconds(400 * 86400));
    WallClock::useSystem();
    // Holds only if the 400-day offset was dropped, as the test itself takes far less time than
    // that.
    EXPECT_LT(WallClock::now(), system.plusSeconds(400 * 86400));
}

}  // namespace
}  // namespace platform
