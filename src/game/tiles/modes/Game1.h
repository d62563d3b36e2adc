#pragma once
// The endless mode. Patterns are laid one after another in front of the character along -z while it
// advances: a start pattern, then easy, medium and hard ones by count, with a connector as every
// fifth. A camera target moves forward at a steady speed and the camera follows it; the run ends
// when the character drops out of view behind the camera's advance, or dies. Patterns left behind
// go back to the pool, and after 2000 units the whole world is shifted back so that coordinates
// stay small. The score is the number of rows advanced; pots and coins pay gold.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/GoldPurse.h"

namespace engine {
class AudioSource;
class Text;
struct AudioClip;
}  // namespace engine

namespace Brix {

class LevelTiles;

class Game1 : public engine::Behaviour {
public:
    engine::TemplateRef characterTemplate;
    MovementStyle movementStyle = MovementStyle::CONTINUOS_WALK;
    engine::Handle<engine::GameObject> activeCharacter;
    engine::Vector3 initialCharacterRotation{0};
    engine::Handle<engine::GameObject> cameraTarget;
    float cameraTargetSpeed = 4;
    engine::Handle<engine::GameObject> patternParentContainer;
    std::vector<engine::Handle<engine::GameObject>> onScreenPatterns;
    std::vector<float> onScreenPatternEdges;
    std::vector<int> onScreenPatternEntrances;
    std::vector<engine::Handle<LevelTiles>> levelTiles;
    bool spawnStartPattern = true;
    bool spawnCharacter = true;
    float newPatternStartZ = 0;
    int patternIndex = 0;
    float patternSpawnDistance = 80;
    float newSpawnDistance = 30;
    /// A pattern whose far edge is this many units behind the character is retired whatever the
    /// camera shows, so that no camera set-up can leave patterns piling up.
    float retireDistanceBehind = 40;
    /// A hard bound on the patterns laid at once (a shipped run has about a dozen; one-row
    /// patterns over the default distances some sixty): past it the run lays no more until some
    /// are retired, so that no set-up can lay a pattern every frame.
    int maxPatternsOnScreen = 128;
    float characterInitialPosition = 0;
    engine::Handle<engine::Text> scoreText;
    int score = 0;
    bool gameStarted = false;
    bool gameOver = false;
    /// Gold, the pot and coin amounts, the gold label, the "+N" labels and the pickup sounds.
    GoldPurse purse;
    engine::Handle<engine::GameObject> gameOverPanel;
    int numberOfPatternsAdded = 0;
    int numberOfEasyPatterns = 60;
    int numberOfMediumPatterns = 100;
    std::shared_ptr<const engine::AudioClip> buttonClip;
    engine::Handle<engine::AudioSource> myAudio;
    float gameOverMenuDelay = 1;
    /// The best score shown on the game-over panel and the title, kept under "EndlessBest".
    engine::Handle<engine::Text> bestText;
    /// The rows of the run that just ended, on the game-over panel.
    engine::Handle<engine::Text> gameOverScoreText;
    std::string titleScene = "Title";

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void StartGame();
    /// The same run with the hero hopping on from cell to cell (CONTINUOS_JUMP) instead of walking.
    void StartHopping();
    void RestartGame();
    void Pause();
    void LoadGame();
    void GameOver();
    void BackToTitle();
    void SmashedPot(engine::Vector3 position);
    void PickedUpCoin(engine::Vector3 position);
    engine::Routine SpawnPattern();

    /// Which kind the pattern with this 1-based count takes: 0 start, 1 connector, 2 easy, 3 medium,
    /// 4 hard (as Pattern::Type), for a run that has placed its start pattern already or not.
    static int KindOfSlot(int index, bool startPending, int easyCount, int mediumCount);
    /// Rows, gold, lives and the game-over panel, for a tester's state dump.
    void reportState(nlohmann::json& mode) const;
    /// Routines of SpawnPattern running now.
    int buildingRoutines() const { return buildingRoutines_; }

private:
    void placePattern(const engine::TemplateRef& tpl);
    void createCharacter();
    void retire(size_t i);
    void shiftWorld(float z);
    BrixCharacterController* player() const;
    void recordBest();

    int buildingRoutines_ = 0;
    /// Labels the pool holds for the pickups of each pattern on screen (and in all).
    std::vector<int> onScreenPatternLabels_;
    int heldLabels_ = 0;
    void holdLabels(int count);
    std::vector<engine::Transform*> shifted_;  // kept, so that a shift in play allocates nothing
    bool leaving_ = false;
    bool warnedFull_ = false;
};

}  // namespace Brix
