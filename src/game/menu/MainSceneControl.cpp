#include "game/menu/MainSceneControl.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/menu/CountdownText.h"
#include "game/menu/MobileAdsManager.h"
#include "game/state/GameData.h"
#include "game/state/LevelList.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {
namespace {

void setLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->setText(text);
}

void setLabel(const engine::Handle<engine::Text>& label, int value) {
    setLabel(label, std::to_string(value));
}

// Level buttons carry their number as decimal text; the level list says which scene it is.
bool parseLevel(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// The panels that cover the page, in the order the back key closes them (const or not).
template <class Menu>
auto coveringPanels(Menu& m) {
    return std::array{&m.QuitPanel,        &m.RatePanel,    &m.NoHeartPanel, &m.GetCoinsPanel,
                      &m.GetDiamondsPanel, &m.UpgradePanel, &m.DailyReward,  &m.SettingPanel};
}

}  // namespace

int MainSceneControl::shownHealth(int level) { return GameData::playerCommonHealth + 5 * level; }
int MainSceneControl::shownAttack(int level) { return level + GameData::playerCommonAttack; }
int MainSceneControl::upgradePrice(int level) { return GameData::playerCommonCoins + 50 * level; }

void MainSceneControl::show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}

bool MainSceneControl::showing(const engine::Handle<engine::GameObject>& go) {
    const auto* g = go.get();
    return g && g->activeSelf();
}

std::vector<engine::Handle<engine::GameObject>*> MainSceneControl::panels() {
    auto all = coveringPanels(*this);
    return {all.begin(), all.end()};
}

void MainSceneControl::reportState(nlohmann::json& menu) const {
    std::string panel = showing(LevelsPanel) ? LevelsPanel->name() : "home";
    for (const auto* p : coveringPanels(*this))
        if (showing(*p)) {
            panel = p->get()->name();
            break;
        }
    menu["panel"] = panel;
    menu["advert"] = platform::Adverts::instance().isShowing();
}

void MainSceneControl::openPanel(const engine::Handle<engine::GameObject>& panel) {
    for (auto* p : panels())
        if (p->get() != panel.get()) show(*p, false);
    show(panel, true);
}

void MainSceneControl::Awake() { levels_ = LevelList::read(engine().assets()); }

void MainSceneControl::Start() {
    engine::Screen::setSleepTimeout(-1);
    platform::Adverts::instance().addListener(this);
    initData();
    // The level list opens once, on the way back from a won level: later refreshes of the labels
    // (after a reward) must not take the home page away again.
    GameData::IsNext = false;
    SetSoundState();
}

void MainSceneControl::Update() { SetHeartTime(); }

void MainSceneControl::OnDestroy() { platform::Adverts::instance().removeListener(this); }

void MainSceneControl::PlayAudio(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (GameData::GetAudio() != 0) return;
    if (auto* source = AudioSet.get(); source && clip) source->playOneShot(clip);
}

void MainSceneControl::initData() {
    numberHeart = 0;  // the next countdown update rewrites the hearts label
    setLabel(HeartNumber, GameData::GetHeart());
    setLabel(DiamondNumber, GameData::GetDiamonds());
    setLabel(CoinNumber, GameData::GetCoins());
    const int unlocked = GameData::GetGameLevel();
    for (size_t i = 0; i < LocksSprite.size(); ++i)
        if (static_cast<int>(i) + 1 > unlocked) show(LocksSprite[i], true);
    for (size_t i = 0; i < LevelStars.size(); ++i)
        if (auto* stars = LevelStars[i].get(); stars && static_cast<int>(i) + 1 < unlocked)
            stars->setColor(ClearedStarsColor);
    if (GameData::IsNext) {
        show(ItemsPanel, false);
        show(LevelsPanel, true);
    }
}

void MainSceneControl::SetHeartTime() {
    timeSet += engine::Time::deltaTime();
    if (timeSet < 0.2f) return;
    timeSet = 0;
    if (numberHeart != GameData::GetHeart()) {
        numberHeart = GameData::GetHeart();
        setLabel(HeartNumber, numberHeart);
        if (numberHeart == GameData::kMaxHearts) {
            setLabel(HeartTimeNumber, HeartsFullText);
            return;
        }
    }
    number = GameData::getSurplusTime();
    if (number == 0) return;
    countdownHalves(number, heart_time_fen, heart_time_miao);
    setLabel(HeartTimeNumber, heart_time_fen + ":" + heart_time_miao);
}

// ---------------------------------------------------------------- home, levels, settings

void MainSceneControl::ShowLevelPanel() {
    PlayAudio(ClickButton);
    show(LevelsPanel, true);
    show(ItemsPanel, false);
}

void MainSceneControl::HideLevelPanel() {
    PlayAudio(ClickButton);
    show(LevelsPanel, false);
    show(ItemsPanel, true);
}

bool MainSceneControl::busy() {
    return engine::SceneManager::isLoading() || platform::Adverts::instance().isShowing();
}

void MainSceneControl::PlayGames(const std::string& levelName) {
    // The first press starts the load; a second finger lifted in the same frame would spend a
    // second heart on the same level.
    if (busy()) return;
    GameData::IsQuickMode = false;
    PlayAudio(ClickButton);
    int n = 0;
    if (!parseLevel(levelName, n)) {
        engine::Log::error("PlayGames: the level button's text \"{}\" is not a level number", levelName);
        return;
    }
    const std::string scene = levels_.sceneOf(n);
    if (scene.empty()) {
        engine::Log::error("PlayGames: level {} is not in the level list", n);
        return;
    }
    if (n > GameData::GetGameLevel() && !IsDebug) return;
    if (GameData::GetHeart() <= 0) {
        ShowNoHeartPanel();
        return;
    }
    GameData::CurrentLevelNumber = n;
    GameData::SetHeart(-1);
    // The name is looked up in the scene catalogue; a listed level whose scene is missing only logs.
    engine::SceneManager::loadScene(scene);
}

void MainSceneControl::QuickPlay() {
    if (busy()) return;
    PlayAudio(ClickButton);
    GameData::IsQuickMode = true;
    const auto& quick = levels_.quickScenes();
    if (quick.empty()) {
        engine::Log::error("QuickPlay: the level list has no quick scenes");
        return;
    }
    engine::SceneManager::loadScene(quick[engine::Random::range(0, static_cast<int>(quick.size()))]);
}

void MainSceneControl::ShowNoHeartPanel() { openPanel(NoHeartPanel); }

void MainSceneControl::ClickNoHeartPanel() {
    // One heart per showing of the panel.
    if (!showing(NoHeartPanel) || busy()) return;
    show(NoHeartPanel, false);
    GameData::SetHeart(1);
}

void MainSceneControl::CloseNoHeartPanel() { show(NoHeartPanel, false); }

void MainSceneControl::ShowSettingPanel() {
    PlayAudio(ClickButton);
    openPanel(SettingPanel);
}

void MainSceneControl::HideSettingPanel() {
    PlayAudio(ClickButton);
    show(SettingPanel, false);
}

void MainSceneControl::SetAudio() {
    const bool wasOff = GameData::GetAudio() != 0;
    if (AudioButton.size() > 0) show(AudioButton[0], wasOff);
    if (AudioButton.size() > 1) show(AudioButton[1], !wasOff);
    GameData::SetAudio(wasOff ? 0 : 1);
    // After the switch, so only turning sound on is heard.
    PlayAudio(ClickButton);
}

void MainSceneControl::SetMusic() {
    PlayAudio(ClickButton);
    const bool wasOff = GameData::GetMusic() != 0;
    if (auto* music = AudioMusic.get()) {
        if (wasOff)
            music->play();
        else
            music->pause();
    }
    if (MusicButton.size() > 0) show(MusicButton[0], wasOff);
    if (MusicButton.size() > 1) show(MusicButton[1], !wasOff);
    GameData::SetMusic(wasOff ? 0 : 1);
}

void MainSceneControl::SetSoundState() {
    const bool soundOff = GameData::GetAudio() == 1;
    if (AudioButton.size() > 0) show(AudioButton[0], !soundOff);
    if (AudioButton.size() > 1) show(AudioButton[1], soundOff);
    const bool musicOff = GameData::GetMusic() == 1;
    if (musicOff)
        if (auto* music = AudioMusic.get()) music->pause();
    if (MusicButton.size() > 0) show(MusicButton[0], !musicOff);
    if (MusicButton.size() > 1) show(MusicButton[1], musicOff);
}

// There is no store to rate the game in here: a small card thanks the player instead.
void MainSceneControl::RateUs() {
    PlayAudio(ClickButton);
    openPanel(RatePanel);
}

void MainSceneControl::HideRatePanel() {
    PlayAudio(ClickButton);
    show(RatePanel, false);
}

void MainSceneControl::OnBack() {
    // The advert covers the page and answers the key itself: nothing behind it may close or ask.
    if (platform::Adverts::instance().isShowing()) return;
    for (auto* p : panels()) {
        if (!showing(*p)) continue;
        if (p == &NoHeartPanel)
            CloseNoHeartPanel();
        else {
            PlayAudio(ClickButton);
            show(*p, false);
        }
        return;
    }
    if (showing(LevelsPanel)) {
        HideLevelPanel();
        return;
    }
    PlayAudio(ClickButton);
    openPanel(QuitPanel);
}

void MainSceneControl::HideQuitPanel() {
    PlayAudio(ClickButton);
    show(QuitPanel, false);
}

void MainSceneControl::QuitGame() { engine::Application::quit(); }

void MainSceneControl::HideAdvertNotReady() { show(AdvertNotReady, false); }

// ---------------------------------------------------------------- upgrades and rewards

void MainSceneControl::fillUpgradeLabels(int level) {
    setLabel(PlayerHealth, shownHealth(level));
    setLabel(PlayerAttack, shownAttack(level));
    // A save from before the button stopped at the top may hold a higher level: nothing to sell there either.
    setLabel(PlayerUpCoins,
             level >= kMaxPlayerLevel ? std::string("Max") : std::to_string(upgradePrice(level)));
    setLabel(PlayerLevelNumber, level);
}

void MainSceneControl::ShowUpgradePanel() {
    PlayAudio(ClickButton);
    openPanel(UpgradePanel);
    fillUpgradeLabels(GameData::GetPlayerLevel());
}

void MainSceneControl::HideUpgradePanel() {
    PlayAudio(ClickButton);
    show(UpgradePanel, false);
}

void MainSceneControl::ClickUpgradeButton() {
    // Every press is a purchase paid in full, so presses in one frame are fine; not behind an advert.
    if (busy()) return;
    const int level = GameData::GetPlayerLevel();
    // The top level has no next one to sell: the price label already reads "Max".
    if (level >= kMaxPlayerLevel) return;
    const int price = upgradePrice(level);
    if (GameData::GetCoins() < price) {
        ShowGetCoinsPanel();
        return;
    }
    {
        platform::PlayerPrefs::Transaction purchase;
        GameData::SetCoins(-price);
        GameData::SetPlayerLevel();
    }
    setLabel(CoinNumber, GameData::GetCoins());
    fillUpgradeLabels(level + 1);
}

void MainSceneControl::ShowDailyReward() {
    PlayAudio(ClickButton);
    openPanel(DailyReward);
}

void MainSceneControl::HideDailyReward() {
    PlayAudio(ClickButton);
    show(DailyReward, false);
}

void MainSceneControl::ClickDailyReward() {
    // One reward per opening of the panel, and none beside a doubled one whose advert is under way.
    if (!showing(DailyReward) || RewardAds || busy()) return;
    PlayAudio(ClickButton);
    {
        platform::PlayerPrefs::Transaction reward;
        GameData::SetCoins(50);
        GameData::SetHealthSyrup(1);
        GameData::SetDiamons(2);
        onDailyRewardClaimed.invoke();
    }
    initData();
    HideDailyReward();
}

void MainSceneControl::startAdvert(bool& purpose) {
    // One advert at a time: a purpose set while another advert is under way would be paid by it.
    if (busy() || RewardAds || DiamondAds || CoinAds) return;
    PlayAudio(ClickButton);
    MobileAdsManager* ads = MobileAdsManager::Instance();
    if (!ads || !ads->IsRewardedVideoReady()) {
        // Saying so beats a button that seems dead; the note goes by itself.
        show(AdvertNotReady, true);
        cancelInvoke("HideAdvertNotReady");
        invoke("HideAdvertNotReady", noticeSeconds);
        return;
    }
    purpose = true;
    platform::Adverts::instance().show(MobileAdsManager::kPlacement);
}

void MainSceneControl::DoubleDailyReward() { startAdvert(RewardAds); }

void MainSceneControl::ShowGetCoinsPanel() {
    PlayAudio(ClickButton);
    openPanel(GetCoinsPanel);
}

void MainSceneControl::HideGetCoinsPanel() {
    PlayAudio(ClickButton);
    show(GetCoinsPanel, false);
}

void MainSceneControl::ClickWatchTvCoins() { startAdvert(CoinAds); }

void MainSceneControl::ShowGetDiamondsPanel() {
    PlayAudio(ClickButton);
    openPanel(GetDiamondsPanel);
}

void MainSceneControl::HideGetDiamondsPanel() {
    PlayAudio(ClickButton);
    show(GetDiamondsPanel, false);
}

void MainSceneControl::ClickWatchTvDiamond() { startAdvert(DiamondAds); }

void MainSceneControl::onAdvertFinish(std::string_view, platform::AdvertResult result) {
    if (result == platform::AdvertResult::Failed)
        engine::Log::warning("The ad did not finish due to an error.");
    if (RewardAds) {
        {
            platform::PlayerPrefs::Transaction reward;
            GameData::SetCoins(100);
            GameData::SetDiamons(4);
            onDailyRewardClaimed.invoke();
        }
        initData();
        HideDailyReward();
    }
    if (DiamondAds) {
        GameData::SetDiamons(5);
        setLabel(DiamondNumber, GameData::GetDiamonds());
        show(GetDiamondsPanel, false);
    }
    if (CoinAds) {
        GameData::SetCoins(50);
        setLabel(CoinNumber, GameData::GetCoins());
        show(GetCoinsPanel, false);
    }
    RewardAds = DiamondAds = CoinAds = false;
}

namespace {
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* m = e.findObjectOfType<MainSceneControl>()) m->reportState(game["menu"]);
});
}  // namespace

ENGINE_REGISTER(MainSceneControl, "MainSceneControl") {
    using M = MainSceneControl;
    t.field("SettingPanel", &M::SettingPanel);
    t.field("DailyReward", &M::DailyReward);
    t.field("UpgradePanel", &M::UpgradePanel);
    t.field("ItemsPanel", &M::ItemsPanel);
    t.field("LevelsPanel", &M::LevelsPanel);
    t.field("NoHeartPanel", &M::NoHeartPanel);
    t.field("GetDiamondsPanel", &M::GetDiamondsPanel);
    t.field("GetCoinsPanel", &M::GetCoinsPanel);
    t.field("RatePanel", &M::RatePanel);
    t.field("QuitPanel", &M::QuitPanel);
    t.field("AdvertNotReady", &M::AdvertNotReady);
    t.field("noticeSeconds", &M::noticeSeconds);
    t.field("onDailyRewardClaimed", &M::onDailyRewardClaimed);
    t.field("AudioButton", &M::AudioButton);
    t.field("MusicButton", &M::MusicButton);
    t.field("AudioSet", &M::AudioSet);
    t.field("AudioMusic", &M::AudioMusic);
    t.field("ClickButton", &M::ClickButton);
    t.field("HeartNumber", &M::HeartNumber);
    t.field("HeartTimeNumber", &M::HeartTimeNumber);
    t.field("DiamondNumber", &M::DiamondNumber);
    t.field("CoinNumber", &M::CoinNumber);
    t.field("PlayerHealth", &M::PlayerHealth);
    t.field("PlayerAttack", &M::PlayerAttack);
    t.field("PlayerUpCoins", &M::PlayerUpCoins);
    t.field("PlayerLevelNumber", &M::PlayerLevelNumber);
    t.field("LocksSprite", &M::LocksSprite);
    t.field("LevelStars", &M::LevelStars);
    t.field("ClearedStarsColor", &M::ClearedStarsColor);
    t.field("HeartsFullText", &M::HeartsFullText);
    t.field("IsDebug", &M::IsDebug);
    t.field("numberHeart", &M::numberHeart);
    t.field("timeSet", &M::timeSet);
    t.field("number", &M::number);
    t.field("heart_time_fen", &M::heart_time_fen);
    t.field("heart_time_miao", &M::heart_time_miao);
    t.field("RewardAds", &M::RewardAds);
    t.field("DiamondAds", &M::DiamondAds);
    t.field("CoinAds", &M::CoinAds);

    t.op("ShowLevelPanel", &M::ShowLevelPanel);
    t.op("HideLevelPanel", &M::HideLevelPanel);
    t.op("PlayGames", &M::PlayGames);
    t.op("QuickPlay", &M::QuickPlay);
    t.op("ShowNoHeartPanel", &M::ShowNoHeartPanel);
    t.op("ClickNoHeartPanel", &M::ClickNoHeartPanel);
    t.op("CloseNoHeartPanel", &M::CloseNoHeartPanel);
    t.op("ShowSettingPanel", &M::ShowSettingPanel);
    t.op("HideSettingPanel", &M::HideSettingPanel);
    t.op("SetAudio", &M::SetAudio);
    t.op("SetMusic", &M::SetMusic);
    t.op("RateUs", &M::RateUs);
    t.op("HideRatePanel", &M::HideRatePanel);
    t.op("OnBack", &M::OnBack);
    t.op("HideQuitPanel", &M::HideQuitPanel);
    t.op("QuitGame", &M::QuitGame);
    t.op("HideAdvertNotReady", &M::HideAdvertNotReady);
    t.op("ShowUpgradePanel", &M::ShowUpgradePanel);
    t.op("HideUpgradePanel", &M::HideUpgradePanel);
    t.op("ClickUpgradeButton", &M::ClickUpgradeButton);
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
    t.op("initData", &M::initData);
    t.op("SetSoundState", &M::SetSoundState);
}

}  // namespace dragon
