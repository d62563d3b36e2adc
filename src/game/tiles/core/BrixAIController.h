#pragma once
// An enemy on the grid: it waits movementDelay seconds between steps, then steps to the free
// neighbouring cell closest to its target point. The target type says what that point is: the
// player, four cells ahead of where the player faces, or, near the player, a random point around
// it. Enemies never step onto occupied cells, moving platforms or cells without ground, and do not
// turn straight back while they still have a direction.
#include "engine/physics/Physics.h"
#include "game/tiles/core/BrixCharacterController.h"

namespace Brix {

class LevelTiles;

enum class TargetType { Type1 = 0, Type2 = 1, Type3 = 2 };

class BrixAIController : public BrixCharacterController {
public:
    TargetType targetType = TargetType::Type1;
    float movementDelay = 0.8f;
    float currentMovementDelay = 0.8f;
    engine::Handle<engine::GameObject> target;
    /// The tile that made the enemy (an IEnemySpawner), told when the enemy goes.
    engine::Handle<LevelTiles> mySpawnPoint;
    /// The target point of the current decision, world space.
    engine::Vector3 targetPosition{0};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GetTargetTile();
    void GetMovementDirection();
    /// Free ground at the world point `end`: a GroundCollider not occupied and not a moving platform.
    bool HasGround(engine::Vector3 end);

private:
    /// A line cast against `mask` that never sees the enemy's own collider.
    bool castHits(engine::Vector3 from, engine::Vector3 to, engine::LayerMask mask, engine::RaycastHit* hit);
};

}  // namespace Brix
