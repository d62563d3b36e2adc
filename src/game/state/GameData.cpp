#include "game/state/GameData.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/state/ClockText.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {
namespace {

using platform::PlayerPrefs;

// Saved counters take signed amounts and never go below 0; the sum is done in 64 bits so a huge
// amount cannot wrap a positive count into the floor.
void addFloored(const char* key, int32_t defaultValue, int number) {
    const int64_t sum = int64_t{PlayerPrefs::GetInt(key, defaultValue)} + number;
    PlayerPrefs::SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

// A saved whole number and the range the game can play with. The dragon level has no ceiling here:
// saves from before the upgrade button stopped at the top may hold a higher one.
struct IntRange {
    std::string key;
    int32_t low, high;
};

// A clock text restarts only while its wait runs: otherwise it is stale and nothing reads it.
void repairClockText(const char* key, bool waiting) {
    const std::string text = PlayerPrefs::GetString(key, "0");
    const auto stamp = parseClockText(text);
    if (!waiting || (stamp && isClockMoment(*stamp))) return;
    const std::string now = formatClockText(clockStampNow());
    engine::Log::warning("Saved value {} \"{}\" names no time: its wait starts again now ({})", key, text,
                         now);
    PlayerPrefs::SetString(key, now);
}

}  // namespace

// Before any scene object reads a saved value.
void repairSavedValuesAtStart() {
    engine::Engine::addStartupHook([](engine::Engine&) { GameData::repairSavedValues(); });
}

void GameData::resetLevelFlags() {
    MinPlayerBlood = 30;
    AddPlayerBlood = 5;
    PlayerDead = false;
    LoseUpGrade = false;
    GameEnd = false;
    every_heart_time = 5;
    SpikesDamage = 5;
    CurrentLevelNumber = 1;
    IsQuickMode = false;
    DamageGrid = false;
    playerCommonHealth = 30;
    playerCommonAttack = 5;
    playerCommonCoins = 1050;
    IsNext = false;
}

int GameData::GetAudio() { return PlayerPrefs::GetInt(kAudio, 0); }
void GameData::SetAudio(int state) { PlayerPrefs::SetInt(kAudio, state); }
int GameData::GetMusic() { return PlayerPrefs::GetInt(kMusic, 0); }
void GameData::SetMusic(int state) { PlayerPrefs::SetInt(kMusic, state); }

int GameData::GetCoins() { return PlayerPrefs::GetInt(kCoins, 0); }
void GameData::SetCoins(int number) { addFloored(kCoins, 0, number); }
int GameData::GetDiamonds() { return PlayerPrefs::GetInt(kDiamonds, 0); }
void GameData::SetDiamons(int number) { addFloored(kDiamonds, 0, number); }

int GameData::GetHeart() {
    if (!PlayerPrefs::HasKey(kHeart)) PlayerPrefs::SetInt(kHeart, kMaxHearts);
    return PlayerPrefs::GetInt(kHeart, kMaxHearts);
}

void GameData::SetHeart(int number) {
    // The count and the refill clock change together or not at all.
    PlayerPrefs::Transaction change;
    // The stored count is read before the clock hook: GetHeart() inside it may create the key.
    const int64_t stored = PlayerPrefs::GetInt(kHeart, 0);
    setHrartTime(GetHeart(), number);
    PlayerPrefs::SetInt(kHeart, static_cast<int32_t>(std::clamp<int64_t>(stored + number, 0, INT32_MAX)));
}

void GameData::SetHeartNumber(int number) {
    PlayerPrefs::Transaction change;
    setHrartTime(GetHeart(), number);
    PlayerPrefs::SetInt(kHeart, number);
}

int GameData::GetHealthSyrup() { return PlayerPrefs::GetInt(kHealthSyrup, 5); }
void GameData::SetHealthSyrup(int number) { addFloored(kHealthSyrup, 5, number); }
int GameData::GetCongratulation() { return PlayerPrefs::GetInt(kCongratulation, 1); }
void GameData::SetCongratulation(int number) { PlayerPrefs::SetInt(kCongratulation, number); }

int GameData::GetCurrentPlayerType() { return PlayerPrefs::GetInt(kPlayerType, 1); }
void GameData::SetCurrentPlayerType(int playerType) { PlayerPrefs::SetInt(kPlayerType, playerType); }

std::string GameData::playerLevelKey() { return kPlayerLevelPrefix + std::to_string(GetCurrentPlayerType()); }

int GameData::GetPlayerLevel() { return PlayerPrefs::GetInt(playerLevelKey(), 1); }
void GameData::SetPlayerLevel() {
    // Whole-number wrap-around would turn the top level into the lowest.
    const int level = GetPlayerLevel();
    if (level < INT32_MAX) PlayerPrefs::SetInt(playerLevelKey(), level + 1);
}

int GameData::GetGameLevel() { return PlayerPrefs::GetInt(kGameLevel, 1); }
void GameData::SetGameLevel(int CurrentLevel) {
    if (GetGameLevel() < CurrentLevel + 1) PlayerPrefs::SetInt(kGameLevel, CurrentLevel + 1);
}

// ---------------------------------------------------------------- heart refill clock

std::string GameData::getHeartTime() { return PlayerPrefs::GetString(kHeartTime, "0"); }

void GameData::setHrartTime(int current, int num) {
    if (current == kMaxHearts) {
        // Leaving (or touching) the maximum starts a fresh period now.
        PlayerPrefs::SetString(kHeartTime, formatClockText(clockStampNow()));
        return;
    }
    if (num != kRefillCode) return;
    auto start = parseClockText(getHeartTime());
    if (!start) return;
    // Moving the start by exactly one period keeps the time already run towards the next heart.
    // A hand-edited clock text may sit at the edge of the whole-number range.
    start->seconds =
        static_cast<int>(std::clamp<int64_t>(int64_t{start->seconds} + heartPeriod(), INT32_MIN, INT32_MAX));
    PlayerPrefs::SetString(kHeartTime, formatClockText(*start));
}

int GameData::getSurplusTime() {
    if (GetHeart() == kMaxHearts) return 0;
    const ClockStamp now = clockStampNow();
    const auto start = parseClockText(getHeartTime());
    if (!start) return 0;
    if (now.month != start->month) {
        SetHeartNumber(kMaxHearts);
        return 0;
    }
    const int64_t elapsed = int64_t{now.seconds} - start->seconds;
    if (GetHeart() < kMaxHearts && elapsed >= heartPeriod()) {
        PlayerPrefs::Transaction refill;
        SetHeart(1);
        setHrartTime(GetHeart(), kRefillCode);
    }
    const int64_t left = int64_t{heartPeriod()} * (kMaxHearts - GetHeart()) - elapsed;
    return static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

int GameData::timeChangeToSecond(int day, int hour, int minute, int second) {
    return clockSecondCount(day, hour, minute, second);
}

// ---------------------------------------------------------------- repair on load

void GameData::repairSavedValues() {
    platform::PreferenceStore* store = PlayerPrefs::store();
    if (!store) return;
    const auto entries = store->entries();
    const std::map<std::string, platform::PreferenceStore::Value, std::less<>> saved(entries.begin(),
                                                                                     entries.end());
    PlayerPrefs::Transaction repair;
    const IntRange ranges[] = {
        {kHeart, 0, kMaxHearts},
        {kCoins, 0, INT32_MAX},
        {kDiamonds, 0, INT32_MAX},
        {kHealthSyrup, 0, INT32_MAX},
        {kGameLevel, 1, INT32_MAX},
        {playerLevelKey(), 1, INT32_MAX},
        {kAudio, 0, 1},
        {kMusic, 0, 1},
        {kCongratulation, 0, 1},
    };
    for (const auto& [key, low, high] : ranges) {
        const auto it = saved.find(key);
        if (it == saved.end()) continue;
        const auto* value = std::get_if<int32_t>(&it->second);
        if (!value) {
            engine::Log::warning(
                "Saved value {} is the text \"{}\", not a whole number: removed, it reads as its "
                "default",
                key, std::get<std::string>(it->second));
            PlayerPrefs::DeleteKey(key);
            continue;
        }
        if (*value >= low && *value <= high) continue;
        const int32_t repaired = std::clamp(*value, low, high);
        engine::Log::warning("Saved value {} is {}, outside {}..{}: repaired to {}", key, *value, low, high,
                             repaired);
        if (key == kHeart)
            SetHeartNumber(repaired);  // through the clock hook, as every change of the hearts
        else
            PlayerPrefs::SetInt(key, repaired);
    }
    repairClockText(kHeartTime, PlayerPrefs::HasKey(kHeart) && GetHeart() < kMaxHearts);
    repairClockText(kCongratulationTime, GetCongratulation() == 0);
}

}  // namespace dragon
