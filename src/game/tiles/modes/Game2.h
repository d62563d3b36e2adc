#pragma once
// The board-levels mode. One mode object survives scene loads and keeps the level number and the
// gold; every level is a fresh load of the scene "Game2", whose board builder lays a board that
// grows longer and harder with the level. Reaching the goal clears the board and loads the scene
// again for the next level; when the player is gone a game-over panel slides in, and a restart
// goes back to level 1 with no gold.
//
// The scene's own objects (board builder, panels, labels) are looked up by name on every load; a
// copy of the mode that a reloaded scene brings destroys itself, and the hub's wiring that the
// scene aimed at that copy is turned to the surviving mode.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"
#include "game/tiles/modes/GoldPurse.h"

namespace engine {
class AudioSource;
class Text;
struct AudioClip;
}  // namespace engine

namespace Brix {

class BoardManager;

class Game2 : public engine::Behaviour, public engine::SingleInstance<Game2> {
public:
    std::shared_ptr<const engine::AudioClip> buttonClip;
    engine::Handle<engine::AudioSource> myAudio;
    engine::Handle<BoardManager> boardScript;
    engine::Handle<engine::GameObject> menuPanel, levelPanel, gameOverPanel;
    engine::Handle<engine::Text> levelText, scoreText;
    int level = 1;
    bool doingSetup = true;
    /// Gold, the pot and coin amounts and the pickup sounds; the gold label and the canvas of the
    /// "+N" labels are the scene's "Text_Gold" and "UI", found again on every load.
    GoldPurse purse;
    bool gameStarted = false;
    engine::Vector3 initialCameraPosition{0};
    /// The scene the player goes back to from the menu or the game-over panel.
    std::string titleScene = "Title";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    void InitGame();
    void ReachedGoal();
    void ReloadLevel();
    void RestartGame();
    void GameOver();
    void Pause();
    /// Leaves the mode: the mode object goes (it would otherwise follow the player to the title)
    /// and the title scene is loaded.
    void BackToTitle();

    void SmashedPot(engine::Vector3 position);
    void PickedUpCoin(engine::Vector3 position);
    /// Wired to the hub: the HUD shows the lives left.
    void PlayerLifeLost(int currentLives);
    /// Board level, gold, lives and the game-over panel, for a tester's state dump.
    void reportState(nlohmann::json& mode) const;

private:
    void sceneLoaded(const std::string& name);
    void adoptHubWiring();
    void playButton();
    /// Hearts "UI/Hearts/Heart0" … shown for the first `lives`, the rest hidden.
    void showHearts(int lives);

    int sceneLoadedId_ = -1;
    bool reloadPending_ = false;
    bool leaving_ = false;
    bool gameOverShown_ = false;  // the panel slid in (it is moved, not hidden)
};

}  // namespace Brix
