/*
 * Holds the main menu's panels and decides what the back key does with them. coveringPanels is the
 * one list of panels that lie over the page, and openPanel, OnBack and the state report all go
 * through it, so a new panel has to be added there. LevelsPanel and ItemsPanel are not in it: they
 * are the page's two faces, swapped by showLevelList. The static helpers accept empty handles, so
 * the menu parts can call them without checking.
 */
#include "game/menu/MainSceneControl.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/StateReport.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/state/GameData.h"
#include "platform/services/AdvertService.h"

namespace dragon {
namespace {

// The panels that cover the page, in the order the back key closes them (const or not).
template <class Menu>
auto coveringPanels(Menu& m) {
    // Pointers to the members, not copies, so OnBack can tell by address which panel it has found.
    return std::array{&m.QuitPanel,        &m.RatePanel,    &m.NoHeartPanel, &m.GetCoinsPanel,
                      &m.GetDiamondsPanel, &m.UpgradePanel, &m.DailyReward,  &m.SettingPanel};
}

}  // namespace

void MainSceneControl::show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}

bool MainSceneControl::showing(const engine::Handle<engine::GameObject>& go) {
    const auto* g = go.get();
    return g && g->activeSelf();
}

void MainSceneControl::setLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->setText(text);
}

void MainSceneControl::setLabel(const engine::Handle<engine::Text>& label, int value) {
    setLabel(label, std::to_string(value));
}

// Menu actions that spend or grant something ask this first, so a second press during a scene load
// or an advert does not count twice.
bool MainSceneControl::busy() {
    return engine::SceneManager::isLoading() || platform::Adverts::instance().isShowing();
}

std::vector<engine::Handle<engine::GameObject>*> MainSceneControl::panels() {
    auto all = coveringPanels(*this);
    return {all.begin(), all.end()};
}

void MainSceneControl::reportState(nlohmann::json& menu) const {
    // The level list or "home" is only the fallback: the first covering panel that shows replaces
    // it, in the same order the back key would close them.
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
    // Compares the objects behind the handles, so a panel that is already open is not switched off
    // and on again.
    for (auto* p : panels())
        if (p->get() != panel.get()) show(*p, false);
    show(panel, true);
}

// Both are set on each call, so the page never shows the level list and the items together.
void MainSceneControl::showLevelList(bool on) {
    show(LevelsPanel, on);
    show(ItemsPanel, !on);
}

void MainSceneControl::Start() { engine::Screen::setSleepTimeout(-1); }

void MainSceneControl::PlayAudio(const std::shared_ptr<const engine::AudioClip>& clip) {
    // A stored value of 0 means sound is on; anything else silences the clip.
    if (GameData::GetAudio() != 0) return;
    if (auto* source = AudioSet.get(); source && clip) source->playOneShot(clip);
}

void MainSceneControl::OnBack() {
    // The advert covers the page and answers the key itself: nothing behind it may close or ask.
    if (platform::Adverts::instance().isShowing()) return;
    // One press closes one panel and stops there; with two open, the earlier in the list goes
    // first.
    for (auto* p : panels()) {
        if (!showing(*p)) continue;
        // The out-of-hearts offer closes without a click, as its own close button does.
        if (p != &NoHeartPanel) click();
        show(*p, false);
        return;
    }
    // Nothing covers the page here: back leaves the level list for the items, and from the items
    // it opens the quit question.
    click();
    if (showing(LevelsPanel))
        showLevelList(false);
    else
        openPanel(QuitPanel);
}

void MainSceneControl::HideQuitPanel() {
    click();
    show(QuitPanel, false);
}

void MainSceneControl::QuitGame() { engine::Application::quit(); }

namespace {
// The constant exists so that add() runs during static initialisation, before any menu is created.
// In a scene without this menu the report gets no "menu" entry, since game["menu"] is touched only
// once one is found.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* m = e.findObjectOfType<MainSceneControl>()) m->reportState(game["menu"]);
});
}  // namespace

// Only the operations listed here can be bound by name; openPanel and showLevelList are called
// from C++ by menu parts such as LevelsMenu.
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
    t.field("AudioSet", &M::AudioSet);
    t.field("ClickButton", &M::ClickButton);

    t.op("OnBack", &M::OnBack);
    t.op("HideQuitPanel", &M::HideQuitPanel);
    t.op("QuitGame", &M::QuitGame);
}

}  // namespace dragon
