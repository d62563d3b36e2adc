#pragma once
// The dragon game's saved values and the level flags every dragon-game object reads. Nothing is
// cached: each read goes to the preference store and each write is handed to it at once, so a
// value written in one scene is what the next scene reads.
#include <string>

namespace dragon {

class GameData {
public:
    GameData() = delete;

    // ---- level flags: live as long as the process, never reset by a scene load
    static inline int MinPlayerBlood = 30;
    static inline int AddPlayerBlood = 5;
    static inline bool PlayerDead = false;
    static inline bool LoseUpGrade = false;
    static inline bool GameEnd = false;
    static inline int every_heart_time = 5;  // minutes per heart
    static inline int SpikesDamage = 5;
    static inline int CurrentLevelNumber = 1;
    static inline bool IsQuickMode = false;
    static inline bool DamageGrid = false;
    static inline int playerCommonHealth = 30;
    static inline int playerCommonAttack = 5;
    static inline int playerCommonCoins = 1050;
    static inline bool IsNext = false;

    /// Puts every level flag back to its start-of-process value (tests, replays).
    static void resetLevelFlags();

    /// Brings saved values that a hand edit or a damaged file left outside their range back into it,
    /// with one warning naming each key: hearts into 0..5, counts not below 0, levels from 1,
    /// switches 0 or 1, a value of the wrong type removed (it reads as its default), and a clock
    /// text that names no moment restarted from now while its wait runs. Runs before the first
    /// scene of every run, so no screen shows such a value and no clock stays frozen on one.
    static void repairSavedValues();

    static constexpr int kMaxHearts = 5;
    static constexpr int kRefillCode = 8;  // setHrartTime's "one heart was just refilled"

    // ---- saved values
    static int GetAudio();
    static void SetAudio(int state);
    static int GetMusic();
    static void SetMusic(int state);

    static int GetCoins();
    static void SetCoins(int number);
    static int GetDiamonds();
    static void SetDiamons(int number);

    static int GetHeart();
    static void SetHeart(int number);
    static void SetHeartNumber(int number);

    static int GetHealthSyrup();
    static void SetHealthSyrup(int number);
    static int GetCongratulation();
    static void SetCongratulation(int number);

    static int GetCurrentPlayerType();
    static void SetCurrentPlayerType(int playerType);
    static int GetPlayerLevel();
    static void SetPlayerLevel();
    static int GetGameLevel();
    static void SetGameLevel(int CurrentLevel);

    // ---- heart refill clock
    static std::string getHeartTime();
    static void setHrartTime(int current, int num);
    /// Seconds until all hearts are back; adds at most one due heart per call.
    static int getSurplusTime();
    static int timeChangeToSecond(int day, int hour, int minute, int second);
    /// every_heart_time in seconds.
    static int heartPeriod() { return every_heart_time * 60; }

    // ---- keys
    static constexpr const char* kHeart = "GameHeart";
    static constexpr const char* kHeartTime = "HeartTime";
    static constexpr const char* kCoins = "GameCoins";
    static constexpr const char* kDiamonds = "GameDiamonds";
    static constexpr const char* kGameLevel = "GameCurrentLevel";
    static constexpr const char* kPlayerType = "PlayerType";
    static constexpr const char* kPlayerLevelPrefix = "PlayerLevel";
    static constexpr const char* kAudio = "GameAudio";
    static constexpr const char* kMusic = "GameMusic";
    static constexpr const char* kHealthSyrup = "GameHealthSyrup";
    static constexpr const char* kCongratulation = "Congratulation";
    static constexpr const char* kCongratulationTime = "CongratulationTime";
    /// "PlayerLevel" followed by the current player type.
    static std::string playerLevelKey();
};

}  // namespace dragon
