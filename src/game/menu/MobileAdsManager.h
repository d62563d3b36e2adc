#pragma once
// The one advert manager of a run: survives scene loads, initialises the advert service once and
// answers whether a rewarded video can be shown. What an advert pays is decided by whoever
// started it, so the menu listens for results itself.
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/services/AdvertService.h"
#include "platform/services/WallClock.h"

namespace dragon {

class MobileAdsManager : public engine::Behaviour, public platform::AdvertListener {
public:
    static constexpr const char* kPlacement = "video";

    /// Game identifier for the advert service; empty takes "services.adverts.gameId" of game.json.
    std::string gameId;

    /// The surviving manager, or null before the first one is created.
    static MobileAdsManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    void InitAds();
    bool IsCanRequestAds() const;
    bool IsVideoReady();
    bool IsRewardedVideoReady();
    void ShowVideoAd();

    void onAdvertFinish(std::string_view placement, platform::AdvertResult result) override;

    /// No advert is requested from 11 to 20 May 2020, both included.
    static bool canRequestAdsOn(const platform::DateTime& date);
    /// The identifier InitAds uses.
    std::string resolvedGameId() const;
};

}  // namespace dragon
