/*
 * Pays the menu's rewards, either at once or after an advert. An advert button goes through
 * startAdvert, which sets one of three flags and starts the video; onAdvertFinish later reads the
 * flags to know what to pay, then clears them. The flags are shared state: while one is set no
 * other advert starts from here, and RewardAds also blocks the plain daily reward.
 */
#include "game/menu/RewardsMenu.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/menu/MainSceneControl.h"
#include "game/menu/MenuTopBar.h"
#include "game/menu/MobileAdsManager.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {

void RewardsMenu::Start() { platform::Adverts::instance().addListener(this); }

// The service was given a plain pointer to this object, which must not outlive it there.
void RewardsMenu::OnDestroy() { platform::Adverts::instance().removeListener(this); }

void RewardsMenu::refreshTopBar() {
    if (auto* bar = gameObject().getComponent<MenuTopBar>()) bar->initData();
}

void RewardsMenu::ShowDailyReward() {
    if (auto* p = page()) openWithClick(p->DailyReward);
}

void RewardsMenu::HideDailyReward() {
    if (auto* p = page()) closeWithClick(p->DailyReward);
}

void RewardsMenu::ClickDailyReward() {
    // The panel showing is what marks the reward as unclaimed: the claim hides it at the end, so a
    // second press stops here.
    auto* p = page();
    // One reward per opening of the panel, and none beside a doubled one whose advert is under way.
    if (!p || !MainSceneControl::showing(p->DailyReward) || RewardAds || MainSceneControl::busy()) return;
    click();
    {
        // The transaction spans all three payments and the event's listeners, and closes before
        // the top bar reads the counts again.
        platform::PlayerPrefs::Transaction reward;
        GameData::SetCoins(50);
        GameData::SetHealthSyrup(1);
        GameData::SetDiamons(2);
        onDailyRewardClaimed.invoke();
    }
    refreshTopBar();
    HideDailyReward();
}

// The caller passes the flag itself by reference, and it is set only once the video is known to be
// ready. A press that ends in the note therefore leaves no purpose pending.
void RewardsMenu::startAdvert(bool& purpose) {
    // One advert at a time: a purpose set while another advert is under way would be paid by it.
    if (MainSceneControl::busy() || RewardAds || DiamondAds || CoinAds) return;
    click();
    MobileAdsManager* ads = MobileAdsManager::Instance();
    if (!ads || !ads->IsRewardedVideoReady()) {
        // Saying so beats a button that seems dead; the note goes by itself.
        if (auto* p = page()) MainSceneControl::show(p->AdvertNotReady, true);
        // Dropping the earlier timer gives each press the full time: with 2 seconds, presses at 0
        // and 1.5 hide the note at 3.5, not at 2. The method is named by text here, so a rename
        // must also change these strings and its registration below.
        cancelInvoke("HideAdvertNotReady");
        invoke("HideAdvertNotReady", noticeSeconds);
        return;
    }
    // Set before the call, so that a result reported from within show() would still find its
    // purpose.
    purpose = true;
    platform::Adverts::instance().show(MobileAdsManager::kPlacement);
}

void RewardsMenu::HideAdvertNotReady() {
    if (auto* p = page()) MainSceneControl::show(p->AdvertNotReady, false);
}

void RewardsMenu::DoubleDailyReward() { startAdvert(RewardAds); }

void RewardsMenu::ShowGetCoinsPanel() {
    if (auto* p = page()) openWithClick(p->GetCoinsPanel);
}

void RewardsMenu::HideGetCoinsPanel() {
    if (auto* p = page()) closeWithClick(p->GetCoinsPanel);
}

void RewardsMenu::ClickWatchTvCoins() { startAdvert(CoinAds); }

void RewardsMenu::ShowGetDiamondsPanel() {
    if (auto* p = page()) openWithClick(p->GetDiamondsPanel);
}

void RewardsMenu::HideGetDiamondsPanel() {
    if (auto* p = page()) closeWithClick(p->GetDiamondsPanel);
}

void RewardsMenu::ClickWatchTvDiamond() { startAdvert(DiamondAds); }

// The placement is ignored because the flags alone decide. A result that arrives with no flag set,
// such as for an advert started elsewhere, pays nothing here.
void RewardsMenu::onAdvertFinish(std::string_view, platform::AdvertResult result) {
    if (result == platform::AdvertResult::Failed)
        engine::Log::warning("The ad did not finish due to an error.");
    auto* bar = gameObject().getComponent<MenuTopBar>();
    auto* p = page();
    if (RewardAds) {
        {
            platform::PlayerPrefs::Transaction reward;
            GameData::SetCoins(100);
            GameData::SetDiamons(4);
            onDailyRewardClaimed.invoke();
        }
        refreshTopBar();
        // This closes the panel with a click sound, while the two currency panels below are hidden
        // silently.
        HideDailyReward();
    }
    if (DiamondAds) {
        GameData::SetDiamons(5);
        if (bar) bar->showDiamonds();
        if (p) MainSceneControl::show(p->GetDiamondsPanel, false);
    }
    if (CoinAds) {
        GameData::SetCoins(50);
        if (bar) bar->showCoins();
        if (p) MainSceneControl::show(p->GetCoinsPanel, false);
    }
    // Clearing comes last and covers all three: it lets the next advert start and keeps a further
    // result from paying again.
    RewardAds = DiamondAds = CoinAds = false;
}

ENGINE_REGISTER(RewardsMenu, "RewardsMenu") {
    using M = RewardsMenu;
    t.field("noticeSeconds", &M::noticeSeconds);
    t.field("onDailyRewardClaimed", &M::onDailyRewardClaimed);
    t.field("RewardAds", &M::RewardAds);
    t.field("DiamondAds", &M::DiamondAds);
    t.field("CoinAds", &M::CoinAds);

    t.op("ShowDailyReward", &M::ShowDailyReward);
    t.op("HideDailyReward", &M::HideDailyReward);
    t.op("ClickDailyReward", &M::ClickDailyReward);
    t.op("DoubleDailyReward", &M::DoubleDailyReward);
    t.op("ShowGetCoinsPanel", &M::ShowGetCoinsPanel);
    t.op("HideGetCoinsPanel", &M::HideGetCoinsPanel);
    t.op("ClickWatchTvCoins", &M::ClickWatchTvCoins);
    t.op("ShowGetDiamondsPanel", &M::ShowGetDiamondsPanel);
    t.op("HideGetDiamondsPanel", &M::HideGetDiamondsPanel);
    t.op("ClickWatchTvDiamond", &M::ClickWatchTvDiamond);
    t.op("HideAdvertNotReady", &M::HideAdvertNotReady);
}

}  // namespace dragon
