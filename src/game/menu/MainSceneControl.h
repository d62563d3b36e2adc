#pragma once
// The dragon game's main menu: saved hearts, coins and diamonds on show, the level list with its
// locks, the countdown to full hearts, the way into levels and quick scenes, the menu's panels,
// sound switches, upgrades, the daily reward and the rewarded adverts of the currency panels.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/state/LevelList.h"
#include "platform/services/AdvertService.h"

namespace engine {
class Text;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace dragon {

class MainSceneControl : public engine::Behaviour, public platform::AdvertListener {
public:
    // Panels.
    engine::Handle<engine::GameObject> SettingPanel, DailyReward, UpgradePanel, ItemsPanel, LevelsPanel,
        NoHeartPanel, GetDiamondsPanel, GetCoinsPanel;
    /// The thank-you card of "Rate us", the "quit the game?" card of the back key on the home
    /// page, and the short note shown when an advert is not ready yet.
    engine::Handle<engine::GameObject> RatePanel, QuitPanel, AdvertNotReady;
    /// Seconds the advert note stays up.
    float noticeSeconds = 2.0f;
    /// Runs when the daily reward is paid (plain or doubled); the scene starts the gift's wait here,
    /// so closing the reward unclaimed keeps the gift.
    engine::VoidEvent onDailyRewardClaimed;
    /// [0] shown while on, [1] shown while off.
    std::vector<engine::Handle<engine::GameObject>> AudioButton;
    std::vector<engine::Handle<engine::GameObject>> MusicButton;
    engine::Handle<engine::AudioSource> AudioSet;
    engine::Handle<engine::AudioSource> AudioMusic;
    std::shared_ptr<const engine::AudioClip> ClickButton;
    // Labels.
    engine::Handle<engine::Text> HeartNumber, HeartTimeNumber, DiamondNumber, CoinNumber;
    engine::Handle<engine::Text> PlayerHealth, PlayerAttack, PlayerUpCoins, PlayerLevelNumber;
    /// Lock image of level button i + 1 at index i (the LevelGrid beside the menu fills it).
    std::vector<engine::Handle<engine::GameObject>> LocksSprite;
    /// Stars of level button i + 1 at index i, shown in `ClearedStarsColor` once it is cleared
    /// (every level below the highest unlocked one).
    std::vector<engine::Handle<engine::Text>> LevelStars;
    engine::Color ClearedStarsColor{1.0f, 0.82f, 0.4f, 1};
    /// What the countdown label says while the hearts are full.
    std::string HeartsFullText = "FULL";
    bool IsDebug = false;

    // Working state.
    int numberHeart = 0;
    float timeSet = 0;
    int number = 0;
    std::string heart_time_fen = "00";
    std::string heart_time_miao = "00";
    bool RewardAds = false;
    bool DiamondAds = false;
    bool CoinAds = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Home page, level list and the ways out of the menu.
    void ShowLevelPanel();
    void HideLevelPanel();
    void PlayGames(const std::string& levelName);
    void QuickPlay();
    void ShowNoHeartPanel();
    void ClickNoHeartPanel();
    void CloseNoHeartPanel();
    void ShowSettingPanel();
    void HideSettingPanel();
    void SetAudio();
    void SetMusic();
    void RateUs();
    void HideRatePanel();
    /// Escape or the phone's back: closes the open panel, leaves the level list, or on the home
    /// page asks whether to quit; ignored while an advert shows.
    void OnBack();
    void HideQuitPanel();
    void QuitGame();
    void HideAdvertNotReady();

    // Upgrades and rewards.
    void ShowUpgradePanel();
    void HideUpgradePanel();
    void ClickUpgradeButton();
    void ShowDailyReward();
    void HideDailyReward();
    void ClickDailyReward();
    void DoubleDailyReward();
    void ShowGetCoinsPanel();
    void HideGetCoinsPanel();
    void ClickWatchTvCoins();
    void ShowGetDiamondsPanel();
    void HideGetDiamondsPanel();
    void ClickWatchTvDiamond();

    void initData();
    void SetSoundState();
    void SetHeartTime();
    void PlayAudio(const std::shared_ptr<const engine::AudioClip>& clip);

    /// Pays every pending advert purpose, whatever the result, and clears them.
    void onAdvertFinish(std::string_view placement, platform::AdvertResult result) override;

    static constexpr int kMaxPlayerLevel = 15;
    static int shownHealth(int level);
    static int shownAttack(int level);
    static int upgradePrice(int level);
    /// The open panel (its object's name: the front one, the level list, or "home") and whether an
    /// advert covers the page, for a tester's state dump.
    void reportState(nlohmann::json& menu) const;

private:
    LevelList levels_;
    /// A scene load is under way or an advert covers the menu: no press spends or pays now.
    static bool busy();
    void startAdvert(bool& purpose);
    void fillUpgradeLabels(int level);
    /// Shows one panel and hides every other: panels never stack.
    void openPanel(const engine::Handle<engine::GameObject>& panel);
    /// The panels that cover the page, in the order the back key closes them.
    std::vector<engine::Handle<engine::GameObject>*> panels();
    static void show(const engine::Handle<engine::GameObject>& go, bool on);
    static bool showing(const engine::Handle<engine::GameObject>& go);
};

}  // namespace dragon
