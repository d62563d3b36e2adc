/*
 * Tests how a tile enemy picks and takes its steps. GetTargetTile() turns the player's position
 * and facing into a target point, and GetMovementDirection() then picks the free neighbouring cell
 * closest to that point and stores the step in horizontal and vertical. The tests of these choices
 * turn the enemy's own deciding off or call the two stages by hand, while the chase tests let it
 * run for a number of frames. The last test covers the link between an enemy and its spawner.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Random.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/objects/TileWorld.h"

namespace tiletest {
namespace {

using Brix::BrixAIController;
using Brix::TargetType;

class BrixAIControllerTest : public TileWorld {
protected:
    /// An enemy standing at the centre of a 3 × 3 floor, deciding only when told to.
    BrixAIController& standingEnemy() {
        floorGrid(-1, 1, -1, 1);
        player(5, 5);
        BrixAIController& ai = enemy(0, 0);
        // The first decision would otherwise come at once, and the enemy would leave the centre
        // cell before the test asks it anything.
        ai.activate = false;
        frames(1);
        return ai;
    }
    // Sets the target point directly, so GetTargetTile() plays no part. The pair h, v is both
    // input and output: it holds the previous direction, which limits the choice, and is then
    // overwritten with the new one.
    std::pair<int, int> decide(BrixAIController& ai, Vector3 targetPoint, int h = 0, int v = 0) {
        ai.targetPosition = targetPoint;
        ai.horizontal = h;
        ai.vertical = v;
        ai.GetMovementDirection();
        return {ai.horizontal, ai.vertical};
    }
    // Finds a tile by the name built from its cell, so it may be used only for cells whose floor
    // has been laid.
    GameObject& tileAt(int x, int z) {
        return *engine().find("Pattern/Tile " + std::to_string(x) + "," + std::to_string(z));
    }
};

// The ways in which the +x cell stops being a possible step.
enum class Change { None, Occupied, MovingPlatform, NoGround, Wall };

struct DirectionCase {
    const char* name;
    Vector3 target;  // world point
    int h, v;        // stored direction before the decision
    Change change;   // what is done to the +x neighbour
    // Sets the horizontal and vertical flips together.
    bool flips;
    std::pair<int, int> expected;
};

TEST_F(BrixAIControllerTest, ChoosesTheFreeNeighbourClosestToTheTargetInTheFixedOrder) {
    // For the target six cells along +x, the +x cell is 5 cells away, both z cells about 6.08 and
    // the -x cell 7. With +x ruled out the z cells tie, and -z wins because it is tried before +z.
    // In the last row the stored -1 means a world step to +x, yet the turning-back rule compares
    // the stored value and skips +x; the world step to -z is then stored negated as (0, 1).
    const DirectionCase cases[] = {
        {"straight to +x", cell(6, 0), 0, 0, Change::None, false, {1, 0}},
        {"straight to +z", cell(0, 6), 0, 0, Change::None, false, {0, 1}},
        {"tie between -x and +z keeps -x", cell(-1, 1), 0, 0, Change::None, false, {-1, 0}},
        {"tie between -z and +z keeps -z", cell(6, 0), 0, 0, Change::Occupied, false, {0, -1}},
        {"occupied cell", cell(6, 0), 0, 0, Change::Occupied, false, {0, -1}},
        {"moving platform cell", cell(6, 0), 0, 0, Change::MovingPlatform, false, {0, -1}},
        {"cell without ground", cell(6, 0), 0, 0, Change::NoGround, false, {0, -1}},
        {"barrier in the way", cell(6, 0), 0, 0, Change::Wall, false, {0, -1}},
        {"no turning straight back", cell(6, 0), -1, 0, Change::None, false, {0, -1}},
        {"flipped: the world step is stored negated", cell(6, 0), 0, 0, Change::None, true, {-1, 0}},
        {"flipped: the cell straight ahead is skipped", cell(6, 0), -1, 0, Change::None, true, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes below damage the floor or add a wall, so every row needs a new world.
        restart();
        BrixAIController& ai = standingEnemy();
        switch (c.change) {
            case Change::None:
                break;
            case Change::Occupied:
                tileAt(1, 0).getComponentInChildren<Brix::GroundCollider>()->occupied = true;
                break;
            case Change::MovingPlatform:
                // The tag belongs on the tile's first child, not on the named tile object.
                tileAt(1, 0).transform().child(0)->gameObject().setTag("MovingPlatform");
                break;
            case Change::NoGround:
                // Removal has to take effect at once, because no frame runs between this change
                // and the decision.
                engine().destroyImmediate(&tileAt(1, 0));
                break;
            case Change::Wall:
                // The floor stays in place here, so only the barrier can rule the cell out.
                wall(1, 0);
                break;
        }
        // The flags belong to the class and not to one enemy, so every row sets both, including
        // those that want them off.
        Brix::BrixCharacterController::flipHorizontalInput = c.flips;
        Brix::BrixCharacterController::flipVerticalInput = c.flips;
        EXPECT_EQ(decide(ai, c.target, c.h, c.v), c.expected);
    }
}

TEST_F(BrixAIControllerTest, WithOnlyTheWayBackFreeItStaysThenTurnsBackAtTheNextDecision) {
    // A dead end: floor only behind the enemy.
    floorTile(0, 0);
    floorTile(-1, 0);
    player(6, 0);
    BrixAIController& ai = enemy(0, 0);
    ai.activate = false;
    frames(1);
    // Moving along +x, the enemy has floor only at -x, which is straight back, so the decision is
    // to stay at (0, 0).
    EXPECT_EQ(decide(ai, cell(6, 0), 1, 0), std::make_pair(0, 0));
    // With (0, 0) stored there is no direction to turn back from, and the same cell is now
    // allowed.
    EXPECT_EQ(decide(ai, cell(6, 0), 0, 0), std::make_pair(-1, 0));
}

TEST_F(BrixAIControllerTest, TargetPointFollowsTheTargetType) {
    GameObject& p = player(0, 0);
    p.transform().setEulerAngles(Vector3(0, 90, 0));  // facing +x
    BrixAIController& ai = enemy(1, 1, TargetType::Type1);
    frames(1);
    const Vector3 at = p.transform().position();

    ai.GetTargetTile();
    EXPECT_NEAR(engine::math::distance(ai.targetPosition, at), 0, 1e-4f);

    ai.targetType = TargetType::Type2;
    ai.GetTargetTile();
    EXPECT_NEAR(engine::math::distance(ai.targetPosition, at + Vector3(4 * u, 0, 0)), 0, 1e-4f);

    // Near the player a Type3 wanders: a fresh point within 8 cells around it at every decision.
    ai.targetType = TargetType::Type3;
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        ai.GetTargetTile();
        EXPECT_LE(engine::math::distance(ai.targetPosition, at), 8 * u + 1e-3f);
        seen.insert(ai.targetPosition.x);
    }
    // Twenty calls must give more than ten different x values, which a point chosen once and kept
    // could not do.
    EXPECT_GT(seen.size(), 10u);

    // Beyond 8 cells along x only it still wanders; beyond 8 cells along both it heads straight in.
    ai.transform().setPosition(at + Vector3(9 * u, 0, 0));
    ai.GetTargetTile();
    // Being 9 cells away on one axis is not enough to head straight in, so the target is still a
    // random point, not the player's own position.
    EXPECT_GT(engine::math::distance(ai.targetPosition, at), 1e-3f);
    ai.transform().setPosition(at + Vector3(9 * u, 0, -9 * u));
    ai.GetTargetTile();
    EXPECT_NEAR(engine::math::distance(ai.targetPosition, at), 0, 1e-4f);
}

TEST_F(BrixAIControllerTest, ChasesThePlayerOneCellPerDelayAndNeverEntersAnOccupiedCell) {
    floorGrid(0, 4, 0, 0);
    player(4, 0);
    // The player holds its cell, as a standing character does.
    tileAt(4, 0).getComponentInChildren<Brix::GroundCollider>()->occupied = true;
    BrixAIController& ai = enemy(0, 0);
    // The delay is counted from the end of a step. If it ran from the decision, the second step
    // would start at 0.5 s and show in the check at 0.85 s.
    ai.movementDelay = 0.5f;
    frames(2);
    // The first decision comes at once; then it waits a whole delay after each step.
    const float x0 = cell(0, 0).x;
    seconds(0.45f);
    EXPECT_NEAR(ai.transform().position().x - x0, u, 1e-3f);
    seconds(0.4f);
    EXPECT_NEAR(ai.transform().position().x - x0, u, 1e-3f);
    float furthest = x0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        // The largest x is kept, not the last, so even a brief visit to the player's cell would be
        // caught. Cell 3 is the last free one before it.
        furthest = std::max(furthest, ai.transform().position().x);
    }
    EXPECT_NEAR(furthest, cell(3, 0).x, 1e-3f);
}

TEST_F(BrixAIControllerTest, WithoutAPlayerOrActivationItStandsStill) {
    // Free cells lie along +x, so it is the missing player that holds the enemy here and not a
    // lack of room.
    floorGrid(0, 3, 0, 0);
    BrixAIController& ai = enemy(0, 0);
    frames(1);
    const Vector3 start = ai.transform().position();
    seconds(3);
    EXPECT_EQ(ai.transform().position(), start);
}

TEST_F(BrixAIControllerTest, ARefusedPushFromASlidingTileLeavesItFreeToDecideAgain) {
    floorGrid(0, 2, 0, 0);
    player(2, 0);
    BrixAIController& ai = enemy(0, 0);
    // Deciding is off for this frame so that no step of its own is under way when the sliding
    // state is set by hand.
    ai.activate = false;
    frames(1);
    // As if it had landed on a sliding tile that pushes it into a wall.
    wall(-1, 0);
    ai.activate = true;
    ai.onSlidingGround = true;
    ai.moveTime = 0.35f;
    ai.horizontal = -1;
    ai.vertical = 0;
    frames(1);
    // One frame must clear both the sliding flag and the changed move time, after which the enemy
    // can go on deciding for itself.
    EXPECT_FALSE(ai.onSlidingGround);
    EXPECT_FLOAT_EQ(ai.moveTime, ai.originalMoveTime);
    seconds(2);
    EXPECT_GT(ai.transform().position().x, cell(0, 0).x + 0.5f);  // it went on towards the player
}

TEST_F(BrixAIControllerTest, ADestroyedEnemyLeavesItsSpawnersList) {
    floorTile(0, 0);
    BrixAIController& ai = enemy(0, 0);
    GameObject& sp = engine().createObject("Spawner");
    auto& spawner = sp.addComponent<Brix::EnemySpawnPoint>();
    // The link is made by hand from both sides: the list holds the enemy, and the enemy points
    // back to its spawner.
    spawner.activeSpawnedEnemies.emplace_back(&ai.gameObject());
    ai.mySpawnPoint = &spawner;
    frames(1);
    engine().destroy(&ai.gameObject());
    frames(1);
    EXPECT_TRUE(spawner.activeSpawnedEnemies.empty());

    // And an enemy whose spawner is gone dies without touching it.
    BrixAIController& orphan = enemy(0, 0);
    orphan.mySpawnPoint = &spawner;
    // The spawner goes first and at once, so the enemy still refers to it when its own turn comes.
    engine().destroyImmediate(&sp);
    engine().destroy(&orphan.gameObject());
    // There is no value to check afterwards; the test passes by getting through this frame.
    frames(1);
}

}  // namespace
}  // namespace tiletest
