#pragma once
// The floors mode: a title, a menu over the first floor, then floor after floor. Each goal builds
// the next floor in the other of two containers, slides the two past each other and puts the
// character on the new floor's start. Three hearts; at death a game-over menu shows the floor
// reached and the best floor, kept in the preference store under "Highscore". Pots and coins pay
// gold; restarting fades the screen and the sound out and reloads the scene.
//
// Floor assembly: a start pattern, middle patterns (enemy patterns while an enemy budget that grows
// with the floor number lasts, plain ones otherwise) until the floor has minBoardLength rows, and
// an end pattern. The camera fit finds two camera positions, for the beginning and the end of the
// floor, that keep every tile inside fixed screen margins, and the camera moves between them as
// the player walks.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"
#include "game/tiles/core/BrixCharacterController.h"

namespace engine {
class Image;
class Slider;
class Text;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace Brix {

class LevelTiles;
class ScreenFader;

class Game3 : public engine::Behaviour {
public:
    // Run and scoring.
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
    int potScore = 20;
    int coinScore = 5;
    int gold = 0;
    /// The listener volume to restore after a fade; outlives the scene's reloads.
    static inline float initialAudioListenerSound = -1;

    // Floors, difficulty and camera.
    std::vector<engine::Handle<engine::GameObject>> patternContainers;
    int currentPatternContainer = 0;
    engine::Vector3 initialCharacterRotation{0};
    float initialCharacterZPosition = 0;
    float newPatternStartZ = 0;
    std::vector<engine::Handle<LevelTiles>> levelTiles;
    std::vector<engine::Handle<engine::GameObject>> spawnedPatterns;
    std::vector<int> spawnedPatternEntrances;
    int minBoardLength = 13;
    int easyDifficultyIndex = 5;
    int mediumDifficultyIndex = 10;
    int floorIntervalTillBoss = 5;
    float patternTransitionAmount = 30;
    bool interFloorTransition = false;
    float interFloorTransitionDuration = 0.875f;
    engine::Vector3 initialCameraPosition{0};
    float xMax = -3.4028235e38f, xMin = 3.4028235e38f, yMax = -3.4028235e38f, yMin = 3.4028235e38f;
    engine::Vector3 xMaxPosition{0}, xMinPosition{0}, yMaxPosition{0}, yMinPosition{0};
    float camPadXMax = 0.125f, camPadXMin = 0.1f, camPadYMax = 0.225f, camPadYMin = 0.125f;
    float widthToHeightRatio = 1.33f;
    engine::Vector3 minCameraPosition{0}, maxCameraPosition{0};
    bool floorOverflowsCameraBounds = false;
    float currBoardProgressRate = 0, prevBoardProgressRate = 0;

    // User interface.
    engine::Handle<engine::GameObject> gameTitle;
    engine::Handle<engine::Image> mainMenuOverlay;
    engine::Handle<engine::GameObject> settingsButton, tapToStartButton;
    engine::Handle<engine::Text> textBestFloorMainMenu;
    engine::Handle<engine::GameObject> textFloor, hearts;
    std::vector<engine::Handle<engine::Image>> individualHearts;
    engine::Handle<engine::Text> floorText;
    engine::Handle<engine::GameObject> gameOverMenu, gameSettingsMenu;
    engine::Handle<engine::Text> textCurrentFloor, textBestFloor;
    engine::Handle<engine::Slider> volumeSlider;
    engine::Handle<engine::Text> goldText;
    engine::Handle<engine::GameObject> uiCanvas;
    engine::TemplateRef floatingTextTemplate;
    engine::Handle<engine::Text> debugText;
    engine::Handle<engine::AudioSource> myAudio;
    std::shared_ptr<const engine::AudioClip> coinPickupAudioClip, potSmashAudioClip;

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
    engine::Routine FadeSoundIn(float fadeTime);
    engine::Routine FadeSoundOut(float fadeTime);
    void CreateFloatingText(engine::Vector3 position, std::string_view text);

    // Floor assembly and camera fit.
    void SpawnIntroductoryPattern();
    void CreateFloor();
    void SetupCamera();
    /// Places a copy of `tpl` at the next free rows of the current container; false when there is
    /// no template or the copy has no Pattern (the floor is then left short, with an error).
    bool PlacePattern(const engine::TemplateRef& tpl);

    bool floorChangeRunning() const { return interFloorTransition; }
    /// Floor, lives, gold and the game-over menu, for a tester's state dump.
    void reportState(nlohmann::json& mode) const;

private:
    engine::Transform* currentContainer() const;
    engine::Transform* previousContainer() const;
    BrixCharacterController* characterController() const;
    /// Moves the camera along `axis` so that P's viewport coordinate (0 = x, 1 = y) becomes target.
    void fitCamera(const engine::Vector3& p, float target, int coordinate, const engine::Vector3& axis);
    void tweenOverlayAlpha(float alpha, float duration, bool hideWhenDone);

    bool restartRequested_ = false;
    bool menuShown_ = false;
    bool started_ = false;        // tapped to start (the character rests while floors change)
    bool gameOverShown_ = false;  // the menu slid in (it is moved, not hidden)
};

}  // namespace Brix
