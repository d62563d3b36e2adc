/*
 * Runs a cycle driven by the per-frame update: count down while too few enemies live, make one on
 * the lowered lift, raise it, wait until the lift is free, lower it and count down again. Two
 * flags keep the phases apart: one blocks the countdown from the enemy's creation until the lift
 * is back down, the other marks the top as up and ready to be lowered. The parts must be found in
 * the model before a spawn can succeed.
 */
#include "game/tiles/objects/EnemySpawnPoint.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/ModelParts.h"

namespace Brix {

void EnemySpawnPoint::Start() {
    LevelTiles::Start();
    currentTimeToSpawn = timeBetweenSpawns;
    // Looked up once; while this handle is empty the countdown stands still and no enemy is made.
    activeCharacter = engine::GameObject::findWithTag("Player");
}

void EnemySpawnPoint::Initialize() {
    LevelTiles::Initialize();
    AssignParts();
}

void EnemySpawnPoint::AssignParts() {
    spawnPointTop = modelPart(*this, "ES_Top");
    engine::GameObject* top = spawnPointTop.get();
    if (!top) {
        engine::Log::warning("Enemy spawn point '{}' has no \"ES_Top\" part in its model",
                             gameObject().path());
        return;
    }
    // The pit position: with the default moveUpAmount of 4, the rise from -4 ends at height 0.
    top->transform().setLocalPosition(engine::Vector3(0, -4, 0));
    spawnPointLights = childPart(top, "ES_Lights");
    spawnLift = childPart(top, "ES_Lift");
    spawnLiftGroundCollider = spawnLift ? spawnLift->getComponent<GroundCollider>() : nullptr;
    lightMeshes_.clear();
    if (engine::GameObject* lights = spawnPointLights.get())
        lightMeshes_ = lights->getComponentsInChildren<engine::MeshRenderer>(true);
    // Forgets the last material, so that the next call paints the newly found lights even if it
    // asks for the same one.
    shownLight_ = nullptr;
    if (!spawnLift || !spawnLiftGroundCollider)
        engine::Log::warning("Enemy spawn point '{}' has no \"ES_Lift\" with a GroundCollider",
                             gameObject().path());
}

void EnemySpawnPoint::showLights(const std::shared_ptr<const engine::Material>& material) {
    // The last material is remembered because the countdown calls this every frame; an empty
    // material leaves the lights as they are.
    if (!material || material.get() == shownLight_) return;
    shownLight_ = material.get();
    for (engine::MeshRenderer* m : lightMeshes_) m->setSharedMaterial(material);
}

void EnemySpawnPoint::Update() {
    // Handles of destroyed enemies turn empty and are not counted, so a lost enemy frees its place
    // even while its entry is still in the list.
    const auto alive = std::count_if(activeSpawnedEnemies.begin(), activeSpawnedEnemies.end(),
                                     [](const auto& h) { return static_cast<bool>(h); });
    if (alive < numberOfEnemiesToSpawn && !spawning && activeCharacter) {
        if (currentTimeToSpawn <= 0) {
            SpawnEnemy();
        } else {
            // With 2 seconds between spawns, the lights change once less than 1 second is left.
            if (currentTimeToSpawn < timeBetweenSpawns * 0.5f) showLights(spawnLight);
            currentTimeToSpawn -= engine::Time::deltaTime();
        }
    }
    // A missing ground collider counts as a free lift. The flag is cleared before the routine
    // starts, so the following frames do not start a second descent.
    if (spawnTopUp && !(spawnLiftGroundCollider && spawnLiftGroundCollider->occupied)) {
        spawnTopUp = false;
        startRoutine(ResetSpawn());
    }
}

void EnemySpawnPoint::SpawnEnemy() {
    if (spawnEnemyTypes.empty() || !spawnLift || !spawnPointTop) {
        // Nothing to make, or nowhere to make it: wait a whole countdown before looking again.
        currentTimeToSpawn = timeBetweenSpawns;
        return;
    }
    spawning = true;
    const int index = engine::Random::range(0, static_cast<int>(spawnEnemyTypes.size()));
    const engine::TemplateRef& type = spawnEnemyTypes[index];
    // Made standing on the lift, as a character stands on any ground, so that its first ground check
    // finds the lift at every grid scale.
    const engine::Vector3 at =
        spawnLift->transform().position() + engine::Vector3(0, PatternSettings::playerYOffset, 0);
    engine::GameObject* enemy =
        type ? engine().instantiate(*type, at, engine::Quaternion(1, 0, 0, 0)) : nullptr;
    // Kept apart from the list so that the ride up knows which enemy to let loose at its end.
    spawned_ = enemy;
    if (enemy) {
        if (auto* ai = enemy->getComponent<BrixAIController>())
            ai->mySpawnPoint = this;
        else
            engine::Log::warning("Enemy spawn point '{}' made '{}', which has no BrixAIController",
                                 gameObject().path(), enemy->name());
        activeSpawnedEnemies.emplace_back(enemy);
    } else {
        engine::Log::warning("Enemy spawn point '{}' has an empty entry {} in spawnEnemyTypes",
                             gameObject().path(), index);
    }
    // Started even if no enemy was made: the full ride up and down is what clears the spawning
    // flag again.
    startRoutine(Spawn());
}

// Each frame covers the fraction t of the way still left, not of the whole way. Rising 4 from -4
// in one second at four frames a second gives -4, -3, -1.5, -0.375 and then the exact end.
engine::Routine EnemySpawnPoint::moveTop(float by, float seconds) {
    engine::GameObject* top = spawnPointTop.get();
    if (!top) co_return;
    const engine::Vector3 end = top->transform().localPosition() + engine::Vector3(0, by, 0);
    float t = 0;
    while (t < 1) {
        // Checked again after every wait, since the top may have been destroyed in between.
        if (!spawnPointTop) co_return;
        engine::Transform& tr = spawnPointTop->transform();
        tr.setLocalPosition(tr.localPosition() + (end - tr.localPosition()) * std::min(1.0f, t));
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / seconds;
    }
    if (spawnPointTop) spawnPointTop->transform().setLocalPosition(end);
}

engine::Routine EnemySpawnPoint::Spawn() {
    co_await moveTop(moveUpAmount, 1.0f);
    // From here on the update may lower the lift as soon as nobody occupies it.
    spawnTopUp = true;
    // Only the enemy of this spawn, and only if it survived the ride up.
    if (engine::GameObject* enemy = spawned_.get())
        if (auto* ai = enemy->getComponent<BrixAIController>()) ai->activate = true;
    spawned_.reset();
}

engine::Routine EnemySpawnPoint::ResetSpawn() {
    co_await moveTop(-moveUpAmount, 0.3f);
    // Cleared only once the lift is down, so the next enemy is not made on a moving lift; the
    // countdown then starts from its full length.
    spawning = false;
    showLights(clearLight);
    currentTimeToSpawn = timeBetweenSpawns;
}

void EnemySpawnPoint::ResetSpawner() { startRoutine(ResetSpawn()); }

void EnemySpawnPoint::forgetEnemy(const engine::GameObject& enemy) {
    // Sweeps out empty handles along with the given enemy, which keeps the list from growing over
    // a long run.
    std::erase_if(activeSpawnedEnemies, [&](const auto& h) { return !h || h.get() == &enemy; });
}

// The countdown, both flags and the list of living enemies are left out, being state of the run
// and not the designer's data.
ENGINE_REGISTER(EnemySpawnPoint, "EnemySpawnPoint") {
    t.base<LevelTiles>();
    t.field("spawnPointTop", &EnemySpawnPoint::spawnPointTop);
    t.field("moveUpAmount", &EnemySpawnPoint::moveUpAmount);
    t.field("spawnPointLights", &EnemySpawnPoint::spawnPointLights);
    t.field("spawnLight", &EnemySpawnPoint::spawnLight);
    t.field("clearLight", &EnemySpawnPoint::clearLight);
    t.field("spawnLift", &EnemySpawnPoint::spawnLift);
    t.field("spawnLiftGroundCollider", &EnemySpawnPoint::spawnLiftGroundCollider);
    t.field("spawnEnemyTypes", &EnemySpawnPoint::spawnEnemyTypes);
    t.field("numberOfEnemiesToSpawn", &EnemySpawnPoint::numberOfEnemiesToSpawn);
    t.field("timeBetweenSpawns", &EnemySpawnPoint::timeBetweenSpawns);
    t.op("SpawnEnemy", &EnemySpawnPoint::SpawnEnemy);
    t.op("ResetSpawner", &EnemySpawnPoint::ResetSpawner);
}

}  // namespace Brix
