#pragma once
// The main menu's settings panel: the sound and music switches, saved and shown as saved, and the
// "Rate us" thank-you card (there is no store to rate the game in here).
#include <vector>

#include "engine/core/Object.h"
#include "game/menu/MenuPart.h"

namespace engine {
class AudioSource;
}

namespace dragon {

class SettingsMenu : public MenuPart {
public:
    /// [0] shown while on, [1] shown while off.
    std::vector<engine::Handle<engine::GameObject>> AudioButton;
    std::vector<engine::Handle<engine::GameObject>> MusicButton;
    engine::Handle<engine::AudioSource> AudioMusic;

    void Start() override;

    void ShowSettingPanel();
    void HideSettingPanel();
    void SetAudio();
    void SetMusic();
    void SetSoundState();
    void RateUs();
    void HideRatePanel();
};

}  // namespace dragon
