#pragma once
// The main menu's rewards: the daily reward (plain, or doubled by watching an advert) and the
// free coins and diamonds of the currency panels, each paid when its rewarded advert ends. A short
// note says so when no advert is ready.
#include <string_view>

#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "game/menu/MenuPart.h"
#include "platform/services/AdvertService.h"

namespace dragon {

class RewardsMenu : public MenuPart, public platform::AdvertListener {
public:
    /// Seconds the advert note stays up.
    float noticeSeconds = 2.0f;
    /// Runs when the daily reward is paid (plain or doubled); the scene starts the gift's wait here,
    /// so closing the reward unclaimed keeps the gift.
    engine::VoidEvent onDailyRewardClaimed;
    // Which reward the advert under way pays.
    bool RewardAds = false;
    bool DiamondAds = false;
    bool CoinAds = false;

    void Start() override;
    void OnDestroy() override;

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
    void HideAdvertNotReady();

    /// Pays every pending advert purpose, whatever the result, and clears them.
    void onAdvertFinish(std::string_view placement, platform::AdvertResult result) override;

private:
    void startAdvert(bool& purpose);
    void refreshTopBar();
};

}  // namespace dragon
