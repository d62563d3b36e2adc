#include "game/tiles/patterns/BoardManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/patterns/Pattern.h"
#include "game/tiles/patterns/PatternLoader.h"

namespace Brix {

using engine::Vector3;

// Tries an enemy pattern while budget is left and falls back to a plain one when the draw fails or
// the catalogue returns nothing. The budget is shared by reference across the board's slots, so
// enemies placed early leave fewer for later.
engine::TemplateRef BoardManager::ChooseMiddlePattern(PatternLoader& loader, int level, int intervalTillBoss,
                                                      int easyIndex, int mediumIndex, float& budget, int m) {
    engine::TemplateRef t;
    // The chance shrinks with the budget: a budget of 2 passes about 75% of the time, and 0.5 or
    // less does not pass.
    if (budget > 0 && engine::Engine::current().random().range(0.0f, budget) > 0.5f) {
        // An interval of 5 makes levels 5, 10 and 15 boss levels; 0 turns bosses off and avoids a
        // modulo by zero.
        const bool boss = intervalTillBoss != 0 && level % intervalTillBoss == 0;
        if (level <= easyIndex)
            t = boss ? loader.GetEnemyEasyBossPattern(m) : loader.GetEnemyEasyPattern(m);
        else if (level <= easyIndex + mediumIndex)
            t = boss ? loader.GetEnemyMediumBossPattern(m) : loader.GetEnemyMediumPattern(m);
        else
            t = boss ? loader.GetEnemyHardBossPattern(m) : loader.GetEnemyHardPattern(m);
        if (t) {
            Pattern p;
            try {
                // Reads the enemy count from the template into a local Pattern, without building a
                // copy in the scene. If the read fails, the pattern is still used but costs
                // nothing.
                if (engine::readRootComponent(*t, p, engine::Engine::current()))
                    budget -= static_cast<float>(p.enemyCount);
            } catch (const engine::DataError& e) {
                engine::Log::error("{}", e.what());
            }
        }
    }
    if (t) return t;
    if (level < easyIndex) return loader.GetEasyPattern(m);
    if (level < easyIndex + mediumIndex) return loader.GetMediumPattern(m);
    return loader.GetHardPattern(m);
}

bool BoardManager::WantsMiddle(int rows, int laid, int minBoardLength) {
    if (rows >= minBoardLength) return false;
    if (laid + 1 < kMaxPatternsPerBoard) return true;
    engine::Log::warning("a board of {} rows is cut at {} patterns ({} rows); its end pattern follows",
                         minBoardLength, laid, rows);
    return false;
}

int BoardManager::EnemyBudget(int level) {
    if (level <= 0) return 0;  // the logarithm of nothing is no budget
    return static_cast<int>(std::log2(static_cast<float>(level)));
}

void BoardManager::SetupScene(int level) {
    PatternLoader* loader = PatternLoader::instance();
    engine::Camera* cam = engine::Camera::main();
    if (!PatternSettings::usable()) {
        engine::Log::error("BoardManager: {}; no board for level {}", PatternSettings::problem, level);
        return;
    }
    if (!loader || !patternParentContainer) {
        engine::Log::error(
            "BoardManager: a catalogue and a pattern container are needed; no board for level {}", level);
        return;
    }
    float budget = static_cast<float>(EnemyBudget(level));
    int rows = 0;
    int laid = 0;
    bool first = true;
    bool open = true;
    while (open) {
        engine::TemplateRef t;
        const bool firstOfBoard = spawnedPatterns.empty();
        if (WantsMiddle(rows, laid, minBoardLength)) {
            if (first)
                t = loader->GetStartPattern();
            else
                t = ChooseMiddlePattern(
                    *loader, level, levelIntervalTillBoss, easyDifficultyIndex, mediumDifficultyIndex, budget,
                    spawnedPatternsEntrances.empty() ? -1 : spawnedPatternsEntrances.back());
            first = false;
        } else {
            t = loader->GetEndPattern();
            open = false;
        }
        // A slot that gets nothing would never add rows: the board ends where it is.
        if (!placePattern(t, firstOfBoard)) break;
        rows += spawnedPatterns.back()->getComponent<Pattern>()->gridZ;
        ++laid;
    }
    if (!cam) return;
    engine::Transform& camera = cam->transform();
    const float u = PatternSettings::tiledSize;
    camera.setPosition(camera.position() + Vector3(0, 0, newPatternStartZ * 0.5f * u));
    xMax = cam->worldToViewportPoint(xMaxPosition + Vector3(u, 0, 0)).x;
    if (xMax > 1) boardOverflow = true;
    cameraXMaxPosition = cameraXMinPosition = camera.position();
    if (boardOverflow) {
        const float s =
            cam->worldToViewportPoint(Vector3(0, 0, 1)).x - cam->worldToViewportPoint(Vector3(0)).x;
        // A camera whose view does not slide sideways with z cannot be fitted along z.
        if (s != 0) {
            const float d = (xMax - 1) / s;
            cameraXMaxPosition = camera.position() + Vector3(0, 0, d);
            cameraXMinPosition = camera.position() - Vector3(0, 0, d);
            camera.setPosition(cameraXMaxPosition);
        }
    }
    yMax = cam->worldToViewportPoint(yMaxPosition + yMaxMarginCells * u).y;
    if (!(yMax > 1)) return;
    boardOverflow = true;
    const float s2 = cam->worldToViewportPoint(Vector3(0, 1, 0)).y - cam->worldToViewportPoint(Vector3(0)).y;
    if (s2 == 0) return;
    const float e = (yMax - 1) / s2;
    cameraXMaxPosition.y += e;
    cameraXMinPosition.y -= e;
}

// Each check comes before the running start and the lists change, so a false return leaves the
// board's length as it was.
bool BoardManager::placePattern(const engine::TemplateRef& tpl, bool first) {
    engine::GameObject* container = patternParentContainer.get();
    if (!tpl || !container) {
        engine::Log::error("BoardManager: no pattern to place; the board is left short");
        return false;
    }
    engine::GameObject* copy = engine().instantiate(*tpl, &container->transform());
    if (!copy) return false;
    copy->setName(tpl->name());
    Pattern* pattern = copy->getComponent<Pattern>();
    if (!pattern) {
        engine::Log::error("BoardManager: '{}' has no Pattern; left out", tpl->name());
        engine().destroyImmediate(copy);
        return false;
    }
    const int g = pattern->gridZ;
    const bool even = g % 2 == 0;
    // The half cell is given back after placement, so the start advances by exactly g cells either
    // way. From 0, a pattern of 4 rows sits at -1.5 and leaves -4; one of 5 rows sits at -2.5 and
    // leaves -5.
    if (even) newPatternStartZ += 0.5f;
    newPatternStartZ -= static_cast<float>(g) / 2.0f;
    copy->transform().setLocalPosition(Vector3(0, 0, newPatternStartZ * PatternSettings::tiledSize));
    engine::Camera* cam = engine::Camera::main();
    levelTiles.clear();
    // Collected as handles before any Initialize runs, so a tile that disappears during another's
    // setup is skipped.
    for (LevelTiles* t : copy->getComponentsInChildren<LevelTiles>(false)) levelTiles.emplace_back(t);
    for (auto& h : levelTiles) {
        LevelTiles* tile = h.get();
        if (!tile) continue;
        tile->Initialize();
        if (!cam) continue;
        const Vector3 pos = tile->transform().position();
        const Vector3 v = cam->worldToViewportPoint(pos);
        if (v.x > xMax) xMax = v.x, xMaxPosition = pos;
        if (v.y > yMax) yMax = v.y, yMaxPosition = pos;
    }
    newPatternStartZ -= static_cast<float>(g) / 2.0f;
    if (even) newPatternStartZ -= 0.5f;
    spawnedPatterns.emplace_back(copy);
    // Pushed together with the pattern, so the last entry describes the pattern that the next one
    // must follow.
    spawnedPatternsEntrances.push_back(pattern->topEntrances);
    if (first) createCharacter();
    return true;
}

// Runs after the first pattern is in the scene, because it looks up Start_Symbol there by name.
// Without a template the board simply has no character, and FixedUpdate then leaves the camera
// alone.
void BoardManager::createCharacter() {
    engine::GameObject* container = patternParentContainer.get();
    if (!characterTemplate || !container) return;
    engine::GameObject* character =
        engine().instantiate(*characterTemplate, Vector3(0), engine::math::euler(initialCharacterRotation));
    if (!character) return;
    character->transform().setParent(&container->transform(), true);
    activeCharacter = character;
    if (auto* c = character->getComponent<BrixCharacterController>()) c->movementStyle = movementStyle;
    Vector3 p(0);
    if (engine::GameObject* start = engine().find("Start_Symbol"))
        p = start->transform().position();
    else
        engine::Log::info(
            "BoardManager: the start pattern has no Start_Symbol; the player starts at the origin");
    character->transform().setPosition(p + Vector3(0, PatternSettings::playerYOffset, 0));
    // The zero point from which FixedUpdate measures progress.
    initialCharacterZPosition = p.z;
}

void BoardManager::FixedUpdate() {
    engine::GameObject* character = activeCharacter.get();
    if (!character || !boardOverflow) return;
    const float length = newPatternStartZ * PatternSettings::tiledSize;
    if (length == 0) return;
    // Both the length and the character's advance are negative, so progress is positive: 10 units
    // along a board of -40 gives 0.25.
    const float r = (character->transform().position().z - initialCharacterZPosition) / length;
    // Closes a fraction of the gap per step, 1.5% at a step of 0.02 s, so the camera trails
    // smoothly. The cap at 1 prevents overshooting on a long step.
    oldt += (r - oldt) * std::min(1.0f, engine::Time::fixedDeltaTime() * 0.75f);
    const float k = std::clamp(oldt, 0.0f, 1.0f);
    if (engine::Camera* cam = engine::Camera::main())
        cam->transform().setPosition(cameraXMaxPosition + (cameraXMinPosition - cameraXMaxPosition) * k);
}

void BoardManager::ClearBoard() {
    // Releasing comes before the container's children are destroyed; otherwise pooled models and
    // bullets would be lost with their patterns.
    for (size_t k = spawnedPatterns.size(); k-- > 0;)
        if (engine::GameObject* pattern = spawnedPatterns[k].get())
            ReleasePattern(*pattern, true, activeCharacter.get(), nullptr);
    spawnedPatterns.clear();
    spawnedPatternsEntrances.clear();
    if (engine::GameObject* character = activeCharacter.get()) engine().destroy(character);
    activeCharacter.reset();
    if (engine::GameObject* container = patternParentContainer.get())
        for (size_t i = container->transform().childCount(); i-- > 0;)
            engine().destroy(&container->transform().child(i)->gameObject());
}

namespace {
// Walks up the parents; a transform counts as below itself.
bool isBelow(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}
}  // namespace

// Empties a pattern of what must outlive it, or be removed separately, but leaves destroying the
// pattern to the caller. A null keepPlayerUnder moves the player to the scene's root, at the same
// place in the world.
void BoardManager::ReleasePattern(engine::GameObject& pattern, bool bulletsOfWholeScene,
                                  engine::GameObject* player, engine::Transform* keepPlayerUnder) {
    engine::Engine& e = engine::Engine::current();
    for (BrixAIController* ai : pattern.getComponentsInChildren<BrixAIController>(false)) {
        engine::GameObject& enemy = ai->gameObject();
        // Off the tile first: a model going back to the pool must not carry an enemy with it.
        enemy.transform().setParent(nullptr, true);
        e.destroy(&enemy);
    }
    BrixObjectPool* pool = BrixObjectPool::instance();
    // Bullets need not be children of the pattern, so clearing the board searches the whole scene,
    // while releasing one pattern takes only those under it.
    const std::vector<Bullet*> bullets =
        bulletsOfWholeScene ? e.findObjectsOfType<Bullet>() : pattern.getComponentsInChildren<Bullet>(false);
    for (Bullet* b : bullets)
        if (pool) pool->ReleaseObject(&b->gameObject());
    // Reset while the colliders are still under the pattern, so a model taken from the pool again
    // does not start out occupied.
    for (GroundCollider* g : pattern.getComponentsInChildren<GroundCollider>(false)) g->occupied = false;
    // Done before the models are released, since the player may be standing under one of them.
    if (player && isBelow(player->transform(), pattern.transform()))
        player->transform().setParent(keepPlayerUnder, true);
    // Only a model the pool made can be handed out again; a tile's own model (traps carry theirs)
    // parked in the pool would pile up there for good, so it goes with its pattern.
    for (LevelTiles* t : pattern.getComponentsInChildren<LevelTiles>(false))
        if (t->levelTileTemplate) t->ReleaseModel();
}

ENGINE_REGISTER(BoardManager, "BoardManager") {
    t.field("characterTemplate", &BoardManager::characterTemplate);
    t.field("movementStyle", &BoardManager::movementStyle);
    t.field("initialCharacterRotation", &BoardManager::initialCharacterRotation);
    t.field("patternParentContainer", &BoardManager::patternParentContainer);
    t.field("minBoardLength", &BoardManager::minBoardLength);
    t.field("easyDifficultyIndex", &BoardManager::easyDifficultyIndex);
    t.field("mediumDifficultyIndex", &BoardManager::mediumDifficultyIndex);
    t.field("levelIntervalTillBoss", &BoardManager::levelIntervalTillBoss);
    t.field("yMaxMarginCells", &BoardManager::yMaxMarginCells);
    t.op("SetupScene", &BoardManager::SetupScene);
    t.op("ClearBoard", &BoardManager::ClearBoard);
}

}  // namespace Brix
