#pragma once
// Lays the board of one board level: a start pattern, middle patterns chosen by the level number
// (enemy patterns while an enemy budget lasts, plain ones otherwise), and an end pattern, one after
// another towards -z under one container. It creates the player on the first pattern, fits the
// main camera to the board, moves the camera along the board as the player advances, and clears
// everything when the level ends.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"
#include "game/tiles/core/BrixCharacterController.h"

namespace Brix {

class LevelTiles;
class PatternLoader;

class BoardManager : public engine::Behaviour {
public:
    engine::TemplateRef characterTemplate;
    MovementStyle movementStyle = MovementStyle::DISCRETE_WALK;
    engine::Handle<engine::GameObject> activeCharacter;
    engine::Vector3 initialCharacterRotation{0};
    engine::Handle<engine::GameObject> patternParentContainer;
    int minBoardLength = 13;
    int easyDifficultyIndex = 5;
    int mediumDifficultyIndex = 10;
    int levelIntervalTillBoss = 5;
    std::vector<engine::Handle<engine::GameObject>> spawnedPatterns;
    std::vector<int> spawnedPatternsEntrances;
    std::vector<engine::Handle<LevelTiles>> levelTiles;
    float newPatternStartZ = 0;
    float xMax = -1.4e-45f, yMax = -1.4e-45f;
    engine::Vector3 xMaxPosition{0}, yMaxPosition{0};
    engine::Vector3 cameraXMaxPosition{0}, cameraXMinPosition{0};
    float initialCharacterZPosition = 0;
    bool boardOverflow = false;
    /// Where the top of the fit lies from the highest tile, in cells: three cells along -x, which is
    /// up the screen for a camera that sees the board across it; a camera looking down the board
    /// sets the cells towards +z instead, so that the player's first row is not on the top edge.
    engine::Vector3 yMaxMarginCells{-3, 0, 0};
    float oldt = 0;

    /// Builds the board for `level` and fits the camera to it.
    void SetupScene(int level);
    /// Removes the board and the player.
    void ClearBoard();
    /// The camera follow along an overflowing board.
    void FixedUpdate() override;

    /// A hard bound on the patterns of one board or floor, its end pattern included (a shipped
    /// floor has a handful): a longer minBoardLength is cut there, so that no set-up builds
    /// without end within one frame.
    static constexpr int kMaxPatternsPerBoard = 64;
    /// Whether the next slot of a board is a start or middle pattern (else the end pattern), with
    /// `rows` laid in `laid` patterns so far.
    static bool WantsMiddle(int rows, int laid, int minBoardLength);
    /// The enemy budget of a level or floor: floor(log2(level)), 0 for level <= 1.
    static int EnemyBudget(int level);

    /// The middle pattern of a slot: an enemy pattern with probability 1 - 0.5 / budget while the
    /// budget lasts (charging it with the pattern's enemies), else a plain one of the level's tier.
    /// `m` is the far-edge mask of the pattern placed before.
    static engine::TemplateRef ChooseMiddlePattern(PatternLoader& loader, int level, int intervalTillBoss,
                                                   int easyIndex, int mediumIndex, float& budget, int m);

    /// Hands a pattern that leaves play back to the pool, ready to be destroyed: its enemies go,
    /// bullets (its own, or every bullet of the scene) return to the pool, its cells are freed, the
    /// models its tiles took from the pool go back (their own models go with the pattern), and
    /// the player, if it stands on one of its tiles, is moved under `keepPlayerUnder` first so that
    /// it is neither parked in the pool with a tile's model nor destroyed with the pattern.
    static void ReleasePattern(engine::GameObject& pattern, bool bulletsOfWholeScene,
                               engine::GameObject* player, engine::Transform* keepPlayerUnder);

private:
    /// Places a copy of `tpl` at the next free rows; false when there is none to place.
    bool placePattern(const engine::TemplateRef& tpl, bool first);
    void createCharacter();
};

}  // namespace Brix
