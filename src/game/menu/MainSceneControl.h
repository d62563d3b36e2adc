#pragma once
// The dragon game's main menu page: which of its panels shows (one at a time over the home page or
// the level list), the back key, the quit prompt and the click of its buttons. What each panel
// does is a part of its own beside this on the same object (LevelsMenu, UpgradeMenu, RewardsMenu,
// SettingsMenu, MenuTopBar), reached through the helpers below.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace dragon {

class MainSceneControl : public engine::Behaviour {
public:
    // Panels.
    engine::Handle<engine::GameObject> SettingPanel, DailyReward, UpgradePanel, ItemsPanel, LevelsPanel,
        NoHeartPanel, GetDiamondsPanel, GetCoinsPanel;
    /// The thank-you card of "Rate us", the "quit the game?" card of the back key on the home
    /// page, and the short note shown when an advert is not ready yet.
    engine::Handle<engine::GameObject> RatePanel, QuitPanel, AdvertNotReady;
    engine::Handle<engine::AudioSource> AudioSet;
    std::shared_ptr<const engine::AudioClip> ClickButton;

    void Start() override;

    /// Escape or the phone's back: closes the open panel, leaves the level list, or on the home
    /// page asks whether to quit; ignored while an advert shows.
    void OnBack();
    void HideQuitPanel();
    void QuitGame();

    // ---- for the panel parts
    void PlayAudio(const std::shared_ptr<const engine::AudioClip>& clip);
    /// The button click, unless sound is switched off.
    void click() { PlayAudio(ClickButton); }
    /// Shows one panel and hides every other: panels never stack.
    void openPanel(const engine::Handle<engine::GameObject>& panel);
    /// The level list in place of the home page, or back.
    void showLevelList(bool on);
    /// A scene load is under way or an advert covers the menu: no press spends or pays now.
    static bool busy();
    static void show(const engine::Handle<engine::GameObject>& go, bool on);
    static bool showing(const engine::Handle<engine::GameObject>& go);
    static void setLabel(const engine::Handle<engine::Text>& label, const std::string& text);
    static void setLabel(const engine::Handle<engine::Text>& label, int value);

    /// The open panel (its object's name: the front one, the level list, or "home") and whether an
    /// advert covers the page, for a tester's state dump.
    void reportState(nlohmann::json& menu) const;

private:
    /// The panels that cover the page, in the order the back key closes them.
    std::vector<engine::Handle<engine::GameObject>*> panels();
};

}  // namespace dragon
