/*
 * Keeps one manager alive across scenes and puts a date check in front of the advert service.
 * Awake claims the single place and then calls InitAds, which registers for results and starts the
 * service; the readiness questions all pass through the date check first.
 */
#include "game/menu/MobileAdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/GameSettings.h"

namespace dragon {

using platform::Adverts;

MobileAdsManager* MobileAdsManager::Instance() {
    return engine::SingleInstance<MobileAdsManager>::instance();
}

void MobileAdsManager::Awake() {
    // A menu scene loaded again brings its own manager; the first one stays the only one.
    if (!engine::SingleInstance<MobileAdsManager>::claim(*this, true)) return;
    engine::Log::info("Init Google Ads");
    InitAds();
}

void MobileAdsManager::OnDestroy() {
    Adverts::instance().removeListener(this);
    engine::SingleInstance<MobileAdsManager>::release(*this);
}

std::string MobileAdsManager::resolvedGameId() const {
    // An identifier set in the scene wins over the one in the settings.
    if (!gameId.empty()) return gameId;
    return engine::GameSettings::text(engine().settings(), {"services", "adverts", "gameId"});
}

void MobileAdsManager::InitAds() {
    auto& ads = Adverts::instance();
    ads.addListener(this);
    // InitAds can also be called by name, so the second check keeps a repeated call from
    // initialising the service again.
    if (IsCanRequestAds() && !ads.isInitialized()) ads.initialize(resolvedGameId());
}

bool MobileAdsManager::canRequestAdsOn(const platform::DateTime& d) {
    return !(d.year == 2020 && d.month == 5 && d.day >= 11 && d.day <= 20);
}

// Reads the clock on each call, so the answer can change during a run.
bool MobileAdsManager::IsCanRequestAds() const { return canRequestAdsOn(platform::WallClock::now()); }

bool MobileAdsManager::IsVideoReady() { return IsCanRequestAds() && Adverts::instance().isReady(kPlacement); }

bool MobileAdsManager::IsRewardedVideoReady() { return IsVideoReady(); }

void MobileAdsManager::ShowVideoAd() {
    if (IsCanRequestAds()) Adverts::instance().show(kPlacement);
}

// Only logs; no reward is paid here.
void MobileAdsManager::onAdvertFinish(std::string_view, platform::AdvertResult result) {
    if (result == platform::AdvertResult::Failed)
        engine::Log::warning("The ad did not finish due to an error.");
}

ENGINE_REGISTER(MobileAdsManager, "MobileAdsManager") {
    t.field("gameId", &MobileAdsManager::gameId);
    t.op("InitAds", &MobileAdsManager::InitAds);
    t.op("ShowVideoAd", &MobileAdsManager::ShowVideoAd);
}

}  // namespace dragon
