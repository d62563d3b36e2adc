/*
 * Switches the level's panels and controls as play starts, pauses, ends or resumes, and writes the
 * player's sound choices to GameData. Play begins when HidePointPanel closes the start card.
 * GameController calls GameLose, which offers a revival in a numbered level and goes straight to
 * the lose panel in a quick scene. The offer runs on a repeating SetRevialProgress until it is
 * paid for, which hands control back to GameController, or runs out. Leaving a level means
 * reloading its scene or loading the main one, with flags in GameData carrying the reason across.
 */
#include "game/level/GameUIController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchManager.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {
// An unwired panel is skipped, so a scene need not have them all.
void show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}
// An unwired panel counts as not shown. This reads the object's own active flag.
bool shown(const engine::Handle<engine::GameObject>& go) { return go && go->activeSelf(); }
// Shows exactly one of the two when both are present; a shorter list is accepted.
void showPair(const std::vector<engine::Handle<engine::GameObject>>& pair, bool first) {
    if (pair.size() > 0) show(pair[0], first);
    if (pair.size() > 1) show(pair[1], !first);
}
void setLabel(const engine::Handle<engine::Text>& label, int value) {
    if (auto* t = label.get()) t->setText(std::to_string(value));
}
}  // namespace

// Clears the IsNext request that NextLevel leaves behind, and brings up the start card after one
// second.
void GameUIController::Start() {
    SetSoundState();
    GameData::IsNext = false;
    invoke("ShowPointPanel", 1);
}

void GameUIController::OnDestroy() {
    // Leaving the level any other way than the pause panel (a scene load from elsewhere) must not
    // freeze the next scene.
    if (engine::Time::timeScale() == 0) engine::Time::setTimeScale(1);
}

void GameUIController::setControls(bool on) {
    if (auto* touch = InputManagerSet.get()) touch->setControlsEnabled(on);
}

// Both callers run this after setControls(true), so the charge count has the last word on the
// button. Without a controller it is disabled.
void GameUIController::enableFireButtonByCharges() {
    auto* controller = GameController::Instance();
    if (auto* button = FireButton.get()) button->setEnabled(controller && controller->AttackNumber > 0);
}

void GameUIController::ShowPointPanel() { show(PointPanel, true); }

// Hands over from the start card to play: controls first, then the fire button by its charges,
// then the in-play panel.
void GameUIController::HidePointPanel() {
    show(PointPanel, false);
    setControls(true);
    enableFireButtonByCharges();
    show(CommonPanel, true);
    // The tutorial belongs to level 1 alone: only its scene wires the guide, and a quick scene
    // leaves CurrentLevelNumber at the last level started, 1 on a new save.
    if (GameData::CurrentLevelNumber == 1 && !GameData::IsQuickMode && GuideSet) show(GuideSet, true);
}

// A time scale of 0 halts game time while the panel is up.
void GameUIController::Pause() {
    engine::Time::setTimeScale(0);
    setLabel(LevelNumber, GameData::CurrentLevelNumber);
    // The flag is set only if the guide was really showing, so resuming does not bring up a guide
    // that was already closed. A second Pause finds it hidden and leaves the flag alone.
    if (shown(GuideSet)) {
        guideHiddenByPause_ = true;
        show(GuideSet, false);
    }
    show(PausePanel, true);
}

void GameUIController::PuseResume() {
    engine::Time::setTimeScale(1);
    show(PausePanel, false);
    if (guideHiddenByPause_) show(GuideSet, true);
    guideHiddenByPause_ = false;
}

void GameUIController::ClosePausePanel() { PuseResume(); }

// The time scale belongs to the engine, not to the scene, so it is put back to 1 before the
// reload.
void GameUIController::PuseRestart() {
    engine::Time::setTimeScale(1);
    engine::SceneManager::reloadActiveScene();
}

void GameUIController::PuseExit() {
    engine::Time::setTimeScale(1);
    engine::SceneManager::loadScene("MainScene");
}

// An open pause panel is closed first. Otherwise a pause needs a level in play: the key does
// nothing on the start card, after a win or loss, or during the revival offer, when GameEnd is
// still set.
void GameUIController::OnBack() {
    if (shown(PausePanel))
        PuseResume();
    else if (!GameData::GameEnd && !shown(PointPanel))
        Pause();
}

// Quick scenes have no health to restore, so they skip the revival offer.
void GameUIController::GameLose() {
    show(CommonPanel, false);
    setControls(false);
    if (GameData::IsQuickMode)
        ShowLosePanel();
    else
        ShowRevialPanel();
}

void GameUIController::ShowLosePanel() { showLose(); }

// The harm's number is the index into both lists: a trap is 1 and picks LoseTitles[1] and
// LoseTexts[1]. Where a list is too short the text already in the panel stays, and without a
// controller the monster's entry is used.
void GameUIController::showLose() {
    const auto* controller = GameController::Instance();
    const size_t harm =
        static_cast<size_t>(controller ? controller->lastHarm() : GameController::Harm::Monster);
    if (auto* t = LoseTitle.get(); t && harm < LoseTitles.size()) t->setText(LoseTitles[harm]);
    if (auto* t = LoseText.get(); t && harm < LoseTexts.size()) t->setText(LoseTexts[harm]);
    show(LosePanel, true);
}

void GameUIController::LoseExit() { engine::SceneManager::loadScene("MainScene"); }

void GameUIController::LoseRestart() {
    GameData::PlayerDead = false;
    engine::SceneManager::reloadActiveScene();
}

// The flag stays set in GameData across the load, so the main scene can tell this exit from
// LoseExit.
void GameUIController::LoseUpGrade() {
    GameData::LoseUpGrade = true;
    engine::SceneManager::loadScene("MainScene");
}

void GameUIController::ShowRevialPanel() {
    show(RevivalPanel, true);
    setLabel(RevivalDiamonds, GameData::GetDiamonds());
    // One countdown at a time, whatever calls this twice.
    cancelInvoke("SetRevialProgress");
    // The first step comes without delay, then one every 0.1 s.
    invokeRepeating("SetRevialProgress", 0, kRevivalPeriod);
}

// One tick of the offer. From a full bar of 1, steps of 0.01 every 0.1 s give the player about 10
// seconds.
void GameUIController::SetRevialProgress() {
    auto* bar = RevivalPro.get();
    // Without a bar there is no countdown to end the offer, so it is closed at once instead of
    // staying open.
    if (!bar) {
        cancelInvoke("SetRevialProgress");
        CancelRevival();
        return;
    }
    bar->setValue(bar->value() - kRevivalStep);
    // A hair above zero after 100 float steps still counts as run out.
    if (bar->value() <= kRevivalStep * 0.5f) {
        bar->setValue(0);
        cancelInvoke("SetRevialProgress");
        CancelRevival();
    }
}

// Where a countdown that ran out, a missing bar and too few diamonds all end up.
void GameUIController::CancelRevival() {
    show(RevivalPanel, false);
    showLose();
}

void GameUIController::RevivalPlayer() {
    // One revival per offer: a second press in the same frame, or one after the offer ran out,
    // must not pay again.
    if (!shown(RevivalPanel)) return;
    // With 9 diamonds the offer closes and the lose panel follows; with exactly 10 the revival is
    // paid and none are left.
    if (GameData::GetDiamonds() < kRevivalPrice) {
        cancelInvoke("SetRevialProgress");
        CancelRevival();
        return;
    }
    GameData::SetDiamons(-kRevivalPrice);
    show(CommonPanel, true);
    setControls(true);
    enableFireButtonByCharges();
    // Both flags must be cleared before the controller is called: while either is set,
    // PlayerController ignores contacts, and TakeDamage ignores hits while GameEnd is set.
    GameData::PlayerDead = false;
    GameData::GameEnd = false;
    // Hiding the panel is what makes the check at the top turn a second press away.
    show(RevivalPanel, false);
    cancelInvoke("SetRevialProgress");
    if (shown(LosePanel)) show(LosePanel, false);
    // Last, once the price is paid and the panels are back: this restores health and gets the
    // dragon up.
    if (auto* controller = GameController::Instance()) controller->RevivalPlayer();
}

void GameUIController::GameWin() {
    show(CommonPanel, false);
    setControls(false);
}

// GameController calls this right after GameWin, with the coins picked up in this level and not
// the saved total.
void GameUIController::ShowWinPanel(int CoinNum) {
    show(WinPanel, true);
    setLabel(CoinsText, CoinNum);
    if (auto* t = WinDiamondsText.get())
        t->setText("+" + std::to_string(GameController::WinDiamonds()) + " ◆ for the win");
}

// Goes by way of the main scene with IsNext set; Start clears the flag when the next level's UI
// begins.
void GameUIController::NextLevel() {
    GameData::IsNext = true;
    engine::SceneManager::loadScene("MainScene");
}

// The notice is taken down by HideGiveCoins one second later.
void GameUIController::GiveCoins() {
    show(GiveCoinsLabel, true);
    invoke("HideGiveCoins", 1);
}

void GameUIController::HideGiveCoins() { show(GiveCoinsLabel, false); }

// The setting is stored inverted, 0 for on and 1 for off. If it was off, wasOff is true, the "on"
// button shows and 0 is stored.
void GameUIController::SetAudio() {
    const bool wasOff = GameData::GetAudio() != 0;
    showPair(AudioButton, wasOff);
    GameData::SetAudio(wasOff ? 0 : 1);
}

// Unlike SetAudio, which is looked up before each sound, this has to start or stop the running
// track itself.
void GameUIController::SetMusic() {
    const bool wasOff = GameData::GetMusic() != 0;
    if (auto* music = BackMusic.get()) {
        if (wasOff)
            music->play();
        else
            music->stop();
    }
    showPair(MusicButton, wasOff);
    GameData::SetMusic(wasOff ? 0 : 1);
}

// Brings the buttons in line with the saved settings without changing them, and starts the music
// only if it is on.
void GameUIController::SetSoundState() {
    showPair(AudioButton, GameData::GetAudio() != 1);
    const bool musicOn = GameData::GetMusic() != 1;
    if (musicOn)
        if (auto* music = BackMusic.get()) music->play();
    showPair(MusicButton, musicOn);
}

void GameUIController::reportState(nlohmann::json& level) const {
    // The one in front when more show: a revival offer over the lose panel, the pause card over play.
    std::string panel = "none";
    // The last shown panel in the list wins, so the order runs from back to front: with LosePanel
    // and RevivalPanel both active, the revival panel's name is reported.
    for (const auto* p : {&PointPanel, &WinPanel, &LosePanel, &RevivalPanel, &PausePanel})
        if (shown(*p)) panel = p->get()->name();
    level["panel"] = panel;
}

namespace {
// Adds "panel" to the same "level" object that GameController's reporter fills, so neither may
// replace the whole object.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* ui = e.findObjectOfType<GameUIController>()) ui->reportState(game["level"]);
});
}  // namespace

// The names given to invoke, invokeRepeating and cancelInvoke above are among these strings;
// change them together.
ENGINE_REGISTER(GameUIController, "GameUIController") {
    using U = GameUIController;
    t.field("PointPanel", &U::PointPanel);
    t.field("PausePanel", &U::PausePanel);
    t.field("RevivalPanel", &U::RevivalPanel);
    t.field("LosePanel", &U::LosePanel);
    t.field("WinPanel", &U::WinPanel);
    t.field("CommonPanel", &U::CommonPanel);
    t.field("GiveCoinsLabel", &U::GiveCoinsLabel);
    t.field("GuideSet", &U::GuideSet);
    t.field("CoinsText", &U::CoinsText);
    t.field("RevivalDiamonds", &U::RevivalDiamonds);
    t.field("LevelNumber", &U::LevelNumber);
    t.field("WinDiamondsText", &U::WinDiamondsText);
    t.field("LoseTitle", &U::LoseTitle);
    t.field("LoseText", &U::LoseText);
    t.field("LoseTitles", &U::LoseTitles);
    t.field("LoseTexts", &U::LoseTexts);
    t.field("InputManagerSet", &U::InputManagerSet);
    t.field("FireButton", &U::FireButton);
    t.field("RevivalPro", &U::RevivalPro);
    t.field("AudioButton", &U::AudioButton);
    t.field("MusicButton", &U::MusicButton);
    t.field("BackMusic", &U::BackMusic);
    t.op("ShowPointPanel", &U::ShowPointPanel);
    t.op("HidePointPanel", &U::HidePointPanel);
    t.op("Pause", &U::Pause);
    t.op("PuseResume", &U::PuseResume);
    t.op("ClosePausePanel", &U::ClosePausePanel);
    t.op("PuseRestart", &U::PuseRestart);
    t.op("PuseExit", &U::PuseExit);
    t.op("GameLose", &U::GameLose);
    t.op("ShowLosePanel", &U::ShowLosePanel);
    t.op("LoseExit", &U::LoseExit);
    t.op("LoseRestart", &U::LoseRestart);
    t.op("LoseUpGrade", &U::LoseUpGrade);
    t.op("ShowRevialPanel", &U::ShowRevialPanel);
    t.op("SetRevialProgress", &U::SetRevialProgress);
    t.op("CancelRevival", &U::CancelRevival);
    t.op("RevivalPlayer", &U::RevivalPlayer);
    t.op("GameWin", &U::GameWin);
    t.op("ShowWinPanel", &U::ShowWinPanel);
    t.op("NextLevel", &U::NextLevel);
    t.op("GiveCoins", &U::GiveCoins);
    t.op("HideGiveCoins", &U::HideGiveCoins);
    t.op("SetAudio", &U::SetAudio);
    t.op("SetMusic", &U::SetMusic);
    t.op("SetSoundState", &U::SetSoundState);
    t.op("OnBack", &U::OnBack);
}

}  // namespace dragon
