#pragma once
// The floors mode: a title, a menu over the first floor, then floor after floor. Each goal builds
// the next floor in the other of two containers, slides the two past each other and puts the
// character on the new floor's start. Three hearts; at death a game-over menu shows the floor
// reached and the best floor, kept in the preference store under "Highscore". Pots and coins pay
// gold; restarting fades the screen and the sound out and reloads the scene.
//
// The mode runs the game; the floors, the camera's fit to them, the screens, the sound and the gold
// are parts it holds (FloorAssembler, FloorCameraFit, FloorsMenu, ListenerVolume, GoldPurse).
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/FloorAssembler.h"
#include "game/tiles/modes/FloorCameraFit.h"
#include "game/tiles/modes/FloorsMenu.h"
#include "game/tiles/modes/GoldPurse.h"
#include "game/tiles/modes/ListenerVolume.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace Brix {

class ScreenFader;

class Game3 : public engine::Behaviour {
public:
    engine::Handle<ScreenFader> screenFader;
    engine::TemplateRef characterTemplate;
    MovementStyle movementStyle = MovementStyle::DISCRETE_JUMP;
    int playerLives = 3;
    bool flipVerticalInput = true;
    bool flipHorizontalInput = true;
    engine::Handle<engine::GameObject> activeCharacter;
    bool patternsLoaded = false;
    float minGameTitleDisplayTime = 2;
    int floor = 1;
    engine::Vector3 initialCharacterRotation{0};
    float initialCharacterZPosition = 0;
    bool interFloorTransition = false;
    float interFloorTransitionDuration = 0.875f;
    engine::Handle<engine::AudioSource> myAudio;

    FloorAssembler floors;
    FloorCameraFit cameraFit;
    FloorsMenu menus;
    ListenerVolume volume;
    GoldPurse purse;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // Hub handlers.
    void NextLevel();
    void SmashedPot(engine::Vector3 position);
    void PickedUpCoin(engine::Vector3 position);
    void PlayerLifeLost(int currentLives);
    void PlayerDead();

    // Menu handlers.
    void StartGame();
    void ShowSettings();
    void HideSettings();
    void ResetHighscore();
    void SetGameVolume(float currentVolume);
    void RestartGame();

    int GetHighScore(int currentScore);
    void ShowGameMenu();
    void HideOverlay();
    void MoveCharacter();
    void ClearPrevPattern();
    void StopAudioWhileLevelTransition();

    // The floors and the camera, for the current floor.
    void SpawnIntroductoryPattern();
    void CreateFloor();
    void SetupCamera();

    /// Floor, lives, gold and the game-over menu, for a tester's state dump.
    void reportState(nlohmann::json& mode) const;

private:
    BrixCharacterController* characterController() const;

    bool restartRequested_ = false;
    bool menuShown_ = false;
    bool started_ = false;  // tapped to start (the character rests while floors change)
};

}  // namespace Brix
