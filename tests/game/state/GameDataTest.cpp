/*
 * Checks how saved game values behave when read, changed, reopened and repaired, by calling
 * GameData and then looking at the raw keys in the store. Raw reads mostly pass -1 as the
 * fallback, so that a missing key is not mistaken for a stored 0. The rows of a table share one
 * store, so where a leftover would matter a row sets or deletes its keys before acting. Heart
 * changes also touch a clock text, HeartTime, which is why the order of reads and writes matters
 * for hearts more than for the other counters.
 */
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "game/dragon/DragonFixture.h"
#include "game/state/ClockText.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

using platform::PlayerPrefs;
using testing_support::DragonTest;

class GameDataTest : public DragonTest {};

TEST_F(GameDataTest, FreshInstallReadsDefaultsAndOnlyTheHeartReadCreatesItsKey) {
    struct Case {
        const char* key;
        std::function<int()> read;
        int expected;
        bool keyCreated;
    };
    const Case cases[] = {
        {"GameHeart", GameData::GetHeart, 5, true},
        {"GameCoins", GameData::GetCoins, 0, false},
        {"GameDiamonds", GameData::GetDiamonds, 0, false},
        {"GameCurrentLevel", GameData::GetGameLevel, 1, false},
        {"PlayerLevel1", GameData::GetPlayerLevel, 1, false},
        {"PlayerType", GameData::GetCurrentPlayerType, 1, false},
        {"GameAudio", GameData::GetAudio, 0, false},  // 0 = on: a new store plays sound
        {"GameMusic", GameData::GetMusic, 0, false},
        {"GameHealthSyrup", GameData::GetHealthSyrup, 5, false},
        {"Congratulation", GameData::GetCongratulation, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The value is read before the key is looked for, since the point is whether the read
        // itself created it. Only the heart read does, and it stores the 5 that it returns.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.keyCreated);
    }
    EXPECT_EQ(store().getInt("GameHeart", -1), 5);
    EXPECT_EQ(GameData::getHeartTime(), "0");
    EXPECT_FALSE(PlayerPrefs::HasKey("HeartTime"));
}

TEST_F(GameDataTest, CountersAddSignedAmountsWithAFloorOfZeroAndNoCeiling) {
    struct Case {
        const char* key;
        std::function<void(int)> add;
        int stored;
        int amount;
        int expected;
    };
    const Case cases[] = {
        {"GameCoins", GameData::SetCoins, 500, -2000, 0},
        {"GameCoins", GameData::SetCoins, 500, -500, 0},
        {"GameCoins", GameData::SetCoins, 500, 50, 550},
        {"GameDiamonds", GameData::SetDiamons, 9, -10, 0},
        {"GameDiamonds", GameData::SetDiamons, 9, 1000000, 1000009},
        {"GameHealthSyrup", GameData::SetHealthSyrup, 1, -3, 0},
        {"GameHeart", GameData::SetHeart, 5, 1, 6},  // 5 only binds the refill clock
        {"GameHeart", GameData::SetHeart, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored) + " + " + std::to_string(c.amount));
        // With the key present, the sum starts from a known number and no default takes part: 500
        // - 2000 stops at 0, 9 - 10 stops at 0, and 5 hearts + 1 become 6.
        PlayerPrefs::SetInt(c.key, c.stored);
        c.add(c.amount);
        EXPECT_EQ(store().getInt(c.key, -1), c.expected);
    }
}

TEST_F(GameDataTest, HeartChangesOnAMissingKeyCountFromZeroButStartTheWait) {
    // The stored count is read before the clock hook, whose heart read creates the key with 5.
    struct Case {
        const char* name;
        std::function<void()> change;
        int expected;
    };
    const Case cases[] = {
        {"SetHeart(2)", [] { GameData::SetHeart(2); }, 2},
        {"SetHeart(-1)", [] { GameData::SetHeart(-1); }, 0},
        {"SetHeartNumber(3)", [] { GameData::SetHeartNumber(3); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys go before each row, because the change made by the row before has created
        // them. SetHeart(2) then gives 0 + 2 = 2, although GetHeart would have reported 5 for the
        // same missing key.
        PlayerPrefs::DeleteKey("GameHeart");
        PlayerPrefs::DeleteKey("HeartTime");
        c.change();
        EXPECT_EQ(store().getInt("GameHeart", -1), c.expected);
        EXPECT_EQ(GameData::getHeartTime(), formatClockText(clockStampNow()));  // the hook saw a full count
    }
}

TEST_F(GameDataTest, HealthSyrupsCountFromTheirDefaultOfFive) {
    // On a missing key this adds to the default, 5 + 1 = 6, unlike hearts, which count from 0.
    GameData::SetHealthSyrup(1);
    EXPECT_EQ(store().getInt("GameHealthSyrup", -1), 6);
}

TEST_F(GameDataTest, UnlockedLevelNeverGoesDown) {
    struct Case {
        int stored;  // 0: key missing
        int won;
        int expected;
    };
    // The result is the larger of the stored level and the won level plus one. Winning 3 with 7
    // stored keeps 7, winning 3 with 3 stored gives 4, and a missing key counts as 1, so winning 0
    // leaves 1.
    const Case cases[] = {{7, 3, 7}, {3, 3, 4}, {4, 3, 4}, {0, 1, 2}, {0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " won " + std::to_string(c.won));
        if (c.stored)
            PlayerPrefs::SetInt("GameCurrentLevel", c.stored);
        else
            PlayerPrefs::DeleteKey("GameCurrentLevel");
        GameData::SetGameLevel(c.won);
        EXPECT_EQ(GameData::GetGameLevel(), c.expected);
    }
}

TEST_F(GameDataTest, DragonLevelKeyFollowsThePlayerType) {
    // Takes no amount: each call raises the level of the current player type by one. Type 2 starts
    // from its own default of 1 and reaches 3 after two calls, while the 2 stored for type 1
    // stays.
    GameData::SetPlayerLevel();
    EXPECT_EQ(store().getInt("PlayerLevel1", -1), 2);

    GameData::SetCurrentPlayerType(2);
    EXPECT_EQ(GameData::GetPlayerLevel(), 1);
    GameData::SetPlayerLevel();
    GameData::SetPlayerLevel();
    EXPECT_EQ(store().getInt("PlayerLevel2", -1), 3);
    EXPECT_EQ(store().getInt("PlayerLevel1", -1), 2);
}

TEST_F(GameDataTest, CongratulationStoresTheValueItselfAndSetHeartNumberReplacesTheCount) {
    GameData::SetCongratulation(0);
    // The second call shows that 0 is stored as given, not toggled or added. In the same way,
    // SetHeartNumber(5) on 2 hearts gives 5, not 7.
    GameData::SetCongratulation(0);
    EXPECT_EQ(GameData::GetCongratulation(), 0);
    PlayerPrefs::SetInt("GameHeart", 2);
    GameData::SetHeartNumber(5);
    EXPECT_EQ(GameData::GetHeart(), 5);
}

TEST_F(GameDataTest, SavedValuesSurviveReopeningTheStore) {
    GameData::SetCoins(120);
    GameData::SetDiamons(7);
    // This read creates the key with 5. Without it, SetHeart(-2) would count from 0 and stop
    // there, and the 3 expected after reopening would never come about.
    GameData::GetHeart();
    GameData::SetHeart(-2);
    GameData::SetAudio(1);
    reopenStore();
    EXPECT_EQ(GameData::GetCoins(), 120);
    EXPECT_EQ(GameData::GetDiamonds(), 7);
    EXPECT_EQ(GameData::GetHeart(), 3);
    EXPECT_EQ(GameData::GetAudio(), 1);
}

// A save edited by hand or damaged: values the game cannot play with are put back into their
// range when the game starts, with one warning naming the key; values in range are left alone.
TEST_F(GameDataTest, SavedValuesOutOfTheirRangeAreRepairedOnLoadWithAWarningNamingTheKey) {
    using Value = platform::PreferenceStore::Value;
    struct Case {
        const char* key;
        Value stored;
        std::optional<Value> repaired;  // nullopt: the key is removed (it reads as its default)
    };
    // A number outside its range goes to the nearest end: -3 hearts become 0, 1000 become 5, and
    // level 0 becomes 1. A text under a number key has no nearest value, so its key is removed.
    const Case cases[] = {
        {"GameHeart", int32_t{-3}, int32_t{0}},
        {"GameHeart", int32_t{1000}, int32_t{5}},
        {"GameHeart", std::string("three"), std::nullopt},
        {"GameCoins", int32_t{-5}, int32_t{0}},
        {"GameDiamonds", int32_t{INT32_MIN}, int32_t{0}},
        {"GameHealthSyrup", int32_t{-1}, int32_t{0}},
        {"GameCurrentLevel", int32_t{0}, int32_t{1}},
        {"PlayerLevel1", int32_t{-7}, int32_t{1}},
        {"GameAudio", int32_t{7}, int32_t{1}},
        {"GameMusic", int32_t{-1}, int32_t{0}},
        {"Congratulation", int32_t{2}, int32_t{1}},
        {"GameCoins", std::string("lots"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " +
                     std::visit([](const auto& v) { return fmt::format("{}", v); }, c.stored));
        PlayerPrefs::DeleteAll();
        if (const auto* i = std::get_if<int32_t>(&c.stored))
            PlayerPrefs::SetInt(c.key, *i);
        else
            PlayerPrefs::SetString(c.key, std::get<std::string>(c.stored));
        // In range, so untouched: another count, and a running heart wait's start.
        const char* other = std::string(c.key) == "GameDiamonds" ? "GameCoins" : "GameDiamonds";
        PlayerPrefs::SetInt(other, 4);
        // Rows that leave fewer than 5 hearts have a running wait, and an unreadable start for it
        // would be reported too. A readable text keeps the count at exactly one warning.
        PlayerPrefs::SetString("HeartTime", formatClockText(clockStampNow()));
        engine::LogCapture log;
        GameData::repairSavedValues();
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.key));
        // Stays empty when the key is absent, which matches a nullopt in the table. The entries
        // are searched directly because they keep the stored type, so a number and a text cannot
        // be confused.
        std::optional<Value> now;
        for (const auto& [key, value] : store().entries())
            if (key == c.key) now = value;
        EXPECT_EQ(now, c.repaired);
        EXPECT_EQ(PlayerPrefs::GetInt(other, -1), 4);
        log.clear();
        GameData::repairSavedValues();
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << "a repaired save needs no second repair";
    }
}

// A clock text that names no moment froze its wait for ever: the hearts never refilled and the
// gift never came back. Restarted at the start of the game, the wait runs its full period again.
TEST_F(GameDataTest, ARunningWaitWithAnUnreadableClockTextStartsAgainFromNow) {
    struct Case {
        const char* text;  // HeartTime and CongratulationTime
        bool running;      // hearts below 5 and the gift waiting
        bool restarted;
    };
    // Two conditions must meet for a restart: the wait is running and its text cannot be read as a
    // moment. 3-1245000 is readable and is kept; garbage in an idle wait is kept too, since
    // nothing depends on it.
    const Case cases[] = {
        {"garbage", true, true},    {"-1", true, true},         {"0", true, true},
        {"13-1245600", true, true}, {"3-99999999", true, true}, {"3-1245000", true, false},
        {"garbage", false, false},
    };
    const std::string now = formatClockText(clockStampNow());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.running ? " running" : " idle"));
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("GameHeart", c.running ? 2 : 5);
        PlayerPrefs::SetInt("Congratulation", c.running ? 0 : 1);
        PlayerPrefs::SetString("HeartTime", c.text);
        PlayerPrefs::SetString("CongratulationTime", c.text);
        engine::LogCapture log;
        GameData::repairSavedValues();
        const std::string expected = c.restarted ? now : c.text;
        EXPECT_EQ(GameData::getHeartTime(), expected);
        EXPECT_EQ(PlayerPrefs::GetString("CongratulationTime"), expected);
        // One warning for each of the two keys, or none at all.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.restarted ? 2 : 0);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "HeartTime"), c.restarted);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "CongratulationTime"), c.restarted);
    }

    // The restarted heart wait gives its heart one period later.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("GameHeart", 2);
    PlayerPrefs::SetString("HeartTime", "-1");
    GameData::repairSavedValues();
    // The wait restarted at the present moment, so exactly one period later one heart is due.
    // getSurplusTime is called before the count is read and must bring it from 2 to 3.
    platform::WallClock::advance(GameData::heartPeriod());
    GameData::getSurplusTime();
    EXPECT_EQ(GameData::GetHeart(), 3);
}

TEST_F(GameDataTest, TheRepairRunsWhenTheGameStarts) {
    // Written before the first frame, and repairSavedValues is not called here, so only the start
    // of the game can have corrected the two values.
    PlayerPrefs::SetInt("GameHeart", 1000);
    PlayerPrefs::SetInt("GameCoins", -5);
    frames(1);  // the engine's first frame, before any scene object reads a value
    EXPECT_EQ(PlayerPrefs::GetInt("GameHeart", -1), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("GameCoins", -1), 0);
}

}  // namespace
}  // namespace dragon
