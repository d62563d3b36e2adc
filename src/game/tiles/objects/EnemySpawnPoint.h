#pragma once
// A lift in a pit that keeps up to numberOfEnemiesToSpawn of its enemies alive. When its countdown
// runs out it makes an enemy on the lift, raises the lift to the floor in one second, lets the
// enemy loose, and lowers the lift again once nobody stands on it. The model's "ES_Top" holds
// "ES_Lights" (the countdown's colour), "ES_Lift" (the ground) and "ES_Rods".
#include <memory>
#include <vector>

#include "engine/data/Template.h"
#include "engine/render/Material.h"
#include "game/tiles/core/IEnemySpawner.h"
#include "game/tiles/core/LevelTiles.h"

namespace engine {
class MeshRenderer;
}

namespace Brix {

class GroundCollider;

class EnemySpawnPoint : public LevelTiles, public IEnemySpawner {
public:
    engine::Handle<engine::GameObject> spawnPointTop;
    float moveUpAmount = 4;
    engine::Handle<engine::GameObject> spawnPointLights;
    std::shared_ptr<const engine::Material> spawnLight;
    std::shared_ptr<const engine::Material> clearLight;
    engine::Handle<engine::GameObject> spawnLift;
    engine::Handle<GroundCollider> spawnLiftGroundCollider;
    std::vector<engine::TemplateRef> spawnEnemyTypes;
    int numberOfEnemiesToSpawn = 2;
    std::vector<engine::Handle<engine::GameObject>> activeSpawnedEnemies;
    float timeBetweenSpawns = 2;
    float currentTimeToSpawn = 2;
    /// From the creation of an enemy to the end of the lift's reset.
    bool spawning = false;
    /// The top is up and waits for the lift to be free.
    bool spawnTopUp = false;
    engine::Handle<engine::GameObject> activeCharacter;

    void Start() override;
    void Initialize() override;
    void Update() override;

    void AssignParts();
    void SpawnEnemy();
    engine::Routine Spawn();
    engine::Routine ResetSpawn();
    /// Lowers the lift and restarts the countdown (for designers and tests).
    void ResetSpawner();
    /// Called by an enemy of this spawner when it is destroyed.
    void forgetEnemy(const engine::GameObject& enemy) override;

private:
    void showLights(const std::shared_ptr<const engine::Material>& material);
    engine::Routine moveTop(float by, float seconds);

    engine::Handle<engine::GameObject> spawned_;  // the enemy of the spawn under way
    std::vector<engine::MeshRenderer*> lightMeshes_;
    const engine::Material* shownLight_ = nullptr;
};

}  // namespace Brix
