#pragma once
// The panels of a dragon-game level: the start card, pause, the revival offer paid with diamonds,
// lose and win panels, the coin-gift notice and the in-level sound switches. It also silences the
// on-screen controls around the panels and leaves for the main menu or reloads the level.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class TouchManager;
class TouchButtonControl;
class ProgressBar;
class AudioSource;
}  // namespace engine

namespace dragon {

class GameUIController : public engine::Behaviour {
public:
    static constexpr int kRevivalPrice = 10;
    static constexpr float kRevivalStep = 0.01f;
    static constexpr float kRevivalPeriod = 0.1f;

    engine::Handle<engine::GameObject> PointPanel, PausePanel, RevivalPanel, LosePanel, WinPanel, CommonPanel,
        GiveCoinsLabel, GuideSet;
    engine::Handle<engine::Text> CoinsText, RevivalDiamonds, LevelNumber;
    /// The win panel's line of diamonds won.
    engine::Handle<engine::Text> WinDiamondsText;
    /// The lose panel's title and line, and what they say for each way the dragon was lost, in
    /// the order of GameController::Harm: a monster, a trap, a fall.
    engine::Handle<engine::Text> LoseTitle, LoseText;
    std::vector<std::string> LoseTitles, LoseTexts;
    engine::Handle<engine::TouchManager> InputManagerSet;
    engine::Handle<engine::TouchButtonControl> FireButton;
    engine::Handle<engine::ProgressBar> RevivalPro;
    /// [0] shown while on, [1] shown while off.
    std::vector<engine::Handle<engine::GameObject>> AudioButton, MusicButton;
    engine::Handle<engine::AudioSource> BackMusic;

    void Start() override;
    void OnDestroy() override;

    void ShowPointPanel();
    void HidePointPanel();
    void Pause();
    void PuseResume();
    void ClosePausePanel();
    void PuseRestart();
    void PuseExit();
    void GameLose();
    void ShowLosePanel();
    void LoseExit();
    void LoseRestart();
    void LoseUpGrade();
    void ShowRevialPanel();
    void SetRevialProgress();
    void CancelRevival();
    void RevivalPlayer();
    void GameWin();
    void ShowWinPanel(int CoinNum);
    void NextLevel();
    void GiveCoins();
    void HideGiveCoins();
    void SetAudio();
    void SetMusic();
    void SetSoundState();
    /// Escape / the back key: pauses a running level, resumes a paused one.
    void OnBack();
    /// The panel on show (its object's name, "none" in play), for a tester's state dump.
    void reportState(nlohmann::json& level) const;

private:
    void setControls(bool on);
    /// The lose panel, saying what caught the dragon.
    void showLose();
    void enableFireButtonByCharges();

    /// The tutorial's card stands aside while the pause panel shows.
    bool guideHiddenByPause_ = false;
};

}  // namespace dragon
