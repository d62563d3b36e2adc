/*
 * Keeps three things in step for both sound and music: the saved setting, the pair of switch faces
 * and, for music, the playing source. The saved values count the wrong way round from what one may
 * expect: 0 is on and 1 is off. Start applies the saved state, and each toggle then reads the
 * value, shows its opposite and saves it.
 */
#include "game/menu/SettingsMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/menu/MainSceneControl.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

// [0] shown while on, [1] while off.
void showSwitch(const std::vector<engine::Handle<engine::GameObject>>& faces, bool on) {
    // The sizes are checked, so a switch with one face or none is accepted.
    if (faces.size() > 0) MainSceneControl::show(faces[0], on);
    if (faces.size() > 1) MainSceneControl::show(faces[1], !on);
}

}  // namespace

void SettingsMenu::Start() { SetSoundState(); }

void SettingsMenu::ShowSettingPanel() {
    if (auto* p = page()) openWithClick(p->SettingPanel);
}

void SettingsMenu::HideSettingPanel() {
    if (auto* p = page()) closeWithClick(p->SettingPanel);
}

void SettingsMenu::SetAudio() {
    // What was off is now on, so wasOff doubles as the new state: a saved 1 shows the "on" face
    // and saves 0.
    const bool wasOff = GameData::GetAudio() != 0;
    showSwitch(AudioButton, wasOff);
    GameData::SetAudio(wasOff ? 0 : 1);
    // After the switch, so only turning sound on is heard.
    click();
}

void SettingsMenu::SetMusic() {
    click();
    const bool wasOff = GameData::GetMusic() != 0;
    if (auto* music = AudioMusic.get()) {
        if (wasOff)
            music->play();
        else
            music->pause();
    }
    showSwitch(MusicButton, wasOff);
    GameData::SetMusic(wasOff ? 0 : 1);
}

void SettingsMenu::SetSoundState() {
    showSwitch(AudioButton, GameData::GetAudio() != 1);
    const bool musicOff = GameData::GetMusic() == 1;
    // Music that is on is left alone here; this method can pause the source but does not start it.
    if (musicOff)
        if (auto* music = AudioMusic.get()) music->pause();
    showSwitch(MusicButton, !musicOff);
}

void SettingsMenu::RateUs() {
    if (auto* p = page()) openWithClick(p->RatePanel);
}

void SettingsMenu::HideRatePanel() {
    if (auto* p = page()) closeWithClick(p->RatePanel);
}

ENGINE_REGISTER(SettingsMenu, "SettingsMenu") {
    using M = SettingsMenu;
    t.field("AudioButton", &M::AudioButton);
    t.field("MusicButton", &M::MusicButton);
    t.field("AudioMusic", &M::AudioMusic);

    t.op("ShowSettingPanel", &M::ShowSettingPanel);
    t.op("HideSettingPanel", &M::HideSettingPanel);
    t.op("SetAudio", &M::SetAudio);
    t.op("SetMusic", &M::SetMusic);
    t.op("SetSoundState", &M::SetSoundState);
    t.op("RateUs", &M::RateUs);
    t.op("HideRatePanel", &M::HideRatePanel);
}

}  // namespace dragon
