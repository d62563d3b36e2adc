/*
 * Lays a floor's patterns end to end in one of two containers and later takes the other
 * container's floor apart. CreateFloor picks the templates and hands each to PlacePattern, which
 * advances the shared cursor newPatternStartZ and appends to spawnedPatterns and
 * spawnedPatternEntrances. Those two lists run in parallel and can hold both floors at once, so a
 * pattern's parent tells which floor it belongs to. Call switchContainers before CreateFloor, or
 * the new floor is built in the container of the old one.
 */
#include "game/tiles/modes/FloorAssembler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/Pattern.h"
#include "game/tiles/patterns/PatternLoader.h"

namespace Brix {
namespace {

using engine::Vector3;

// A model the pool made goes back to it. A tile's own model (its first child in the template) was
// never the pool's: parked there it could never be taken again and the pool would grow by it with
// every floor, so it goes with its pattern instead.
void retireModel(LevelTiles& tile) {
    // The name decides: the pool names what it makes exactly as the template, so a model with
    // another name counts as the tile's own.
    engine::GameObject* model = tile.myModel.get();
    if (model && tile.levelTileTemplate && model->name() == tile.levelTileTemplate->name())
        tile.ReleaseModel();
    else
        tile.myModel.reset();
}

// A transform counts as below itself; the walk goes up the parents to the root.
bool isBelow(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

engine::Transform* FloorAssembler::currentContainer() const {
    if (currentPatternContainer < 0 || currentPatternContainer >= static_cast<int>(patternContainers.size()))
        return nullptr;
    engine::GameObject* g = patternContainers[static_cast<size_t>(currentPatternContainer)].get();
    return g ? &g->transform() : nullptr;
}

// With two containers the other index is 1 for 0 and 0 for 1; the result is null while only one
// container is listed or its object is gone.
engine::Transform* FloorAssembler::previousContainer() const {
    const int i = (currentPatternContainer + 1) % 2;
    if (i >= static_cast<int>(patternContainers.size())) return nullptr;
    engine::GameObject* g = patternContainers[static_cast<size_t>(i)].get();
    return g ? &g->transform() : nullptr;
}

bool FloorAssembler::PlacePattern(engine::Engine& engine, const engine::TemplateRef& tpl, int floor) {
    engine::Transform* container = currentContainer();
    if (!tpl || !container) {
        engine::Log::error("Game3: no pattern to place on floor {}; the floor is left short", floor);
        return false;
    }
    // The compiled form: a floor change builds a few hundred objects within its frame.
    engine::GameObject* copy = engine.instantiateCompiled(*tpl, container);
    if (!copy) return false;
    Pattern* pattern = copy->getComponent<Pattern>();
    if (!pattern) {
        // The cursor and both lists have not changed yet, so dropping the copy leaves no gap in
        // the floor.
        engine::Log::error("Game3: '{}' has no Pattern; left out", tpl->name());
        engine.destroyImmediate(copy);
        return false;
    }
    // The cursor moves on by exactly gridZ cells, half before placing and half after; an even
    // pattern sits half a cell short of its middle. From 0, a pattern of 4 rows is placed at 1.5
    // and leaves the cursor at 4; one of 5 rows then goes to 6.5 and leaves it at 9.
    const int g = pattern->gridZ;
    const bool even = g % 2 == 0;
    if (even) newPatternStartZ -= 0.5f;
    newPatternStartZ += static_cast<float>(g) / 2.0f;
    copy->transform().setLocalPosition(Vector3(0, 0, newPatternStartZ * PatternSettings::tiledSize));
    // The half turn about y makes the pattern's own +z edge face the pattern laid before it.
    copy->transform().setLocalRotation(engine::math::euler(0, 180, 0));
    // Handles are collected first and checked again at each call, so a tile that disappears during
    // another's Initialize is skipped.
    levelTiles.clear();
    for (LevelTiles* t : copy->getComponentsInChildren<LevelTiles>(false)) levelTiles.emplace_back(t);
    for (auto& h : levelTiles)
        if (LevelTiles* t = h.get()) t->Initialize();
    newPatternStartZ += static_cast<float>(g) / 2.0f;
    if (even) newPatternStartZ += 0.5f;
    spawnedPatterns.emplace_back(copy);
    spawnedPatternEntrances.push_back(pattern->topEntrances);
    return true;
}

void FloorAssembler::CreateFloor(engine::Engine& engine, int floor) {
    PatternLoader* loader = PatternLoader::instance();
    engine::Transform* container = currentContainer();
    if (!loader || !container) return;
    // Patterns are placed in local coordinates, so they move along with the container: 30 cells of
    // 2 units put the floor 60 units ahead.
    container->setLocalPosition(Vector3(0, 0, patternTransitionAmount * PatternSettings::tiledSize));
    newPatternStartZ = 0;
    float b = static_cast<float>(BoardManager::EnemyBudget(floor));
    // Both counts cover this floor alone; spawnedPatterns may still hold the old floor's patterns
    // and cannot stand in for them.
    int rows = 0;
    int laid = 0;
    bool first = true;
    bool open = true;
    while (open) {
        engine::TemplateRef t;
        if (BoardManager::WantsMiddle(rows, laid, minBoardLength)) {
            // The start pattern must have been placed for the loop to get to a middle one, so the
            // last entrances listed then belong to the pattern just before it on this floor.
            if (first)
                t = loader->GetStartPattern();
            else
                t = BoardManager::ChooseMiddlePattern(
                    *loader, floor, floorIntervalTillBoss, easyDifficultyIndex, mediumDifficultyIndex, b,
                    spawnedPatternEntrances.empty() ? -1 : spawnedPatternEntrances.back());
            first = false;
        } else {
            t = loader->GetEndPattern();
            open = false;
        }
        // A slot that gets nothing would never add rows: the floor ends where it is.
        if (!PlacePattern(engine, t, floor)) break;
        // PlacePattern returned true, so the last entry is the copy it just added, already checked
        // to have a Pattern.
        rows += spawnedPatterns.empty() ? 0 : spawnedPatterns.back()->getComponent<Pattern>()->gridZ;
        ++laid;
    }
}

Vector3 FloorAssembler::startOfCurrentFloor(engine::Engine& engine, int floor) const {
    engine::Transform* container = currentContainer();
    // The old floor may have a Start object too, hence the comparison of roots; it works only
    // while the container is itself a root object. The position found is a world position and
    // includes whatever offset the container has at the time of the call.
    for (engine::GameObject* s : engine.findAllWithTag("Start"))
        if (&s->transform().root() == container) return s->transform().position();
    // Not into the void: onto the first ground of the floor's first pattern, else its origin.
    for (const auto& h : spawnedPatterns) {
        engine::GameObject* pattern = h.get();
        // Entries of the old floor come earlier in the list and are skipped by parent, so the
        // first match is this floor's first pattern.
        if (!pattern || pattern->transform().parent() != container) continue;
        if (auto* ground = pattern->getComponentInChildren<GroundCollider>(false)) {
            // A collider not linked to a tile stands in for the tile with its own object.
            engine::GameObject* tile = ground->levelTile ? ground->levelTile.get() : &ground->gameObject();
            engine::Log::info("Game3: floor {} has no object tagged Start; the character goes to '{}'", floor,
                              tile->path());
            return tile->transform().position();
        }
        break;
    }
    engine::Log::info(
        "Game3: floor {} has no object tagged Start and no ground; the character goes to its origin", floor);
    return Vector3(0);
}

void FloorAssembler::clearPreviousFloor(engine::Engine& engine, engine::GameObject* character) {
    engine::Transform* prev = previousContainer();
    if (!prev) return;
    BrixObjectPool* pool = BrixObjectPool::instance();
    // Going backwards, an erase shifts only entries already visited.
    for (size_t k = spawnedPatterns.size(); k-- > 0;) {
        engine::GameObject* pattern = spawnedPatterns[k].get();
        // Patterns of the current floor stay; an entry whose object is already gone passes this
        // test and is just erased from the lists.
        if (pattern && pattern->transform().parent() != prev) continue;
        if (pattern) {
            // Whoever stands on a model leaves it before the model goes back to the pool: the
            // enemies for good, the player (still here without a start on the new floor) kept.
            if (character && isBelow(character->transform(), pattern->transform()))
                character->transform().setParent(currentContainer(), true);
            for (BrixAIController* ai : pattern->getComponentsInChildren<BrixAIController>(false)) {
                ai->transform().setParent(nullptr, true);
                engine.destroy(&ai->gameObject());
            }
            // The search covers the whole scene, not just this pattern, so bullets on the new
            // floor are released as well.
            for (Bullet* b : engine.findObjectsOfType<Bullet>())
                if (pool) pool->ReleaseObject(&b->gameObject());
            // Cells are freed while the models still hang under the pattern; once retireModel has
            // parked the pooled ones elsewhere, this search would miss their colliders.
            for (GroundCollider* g : pattern->getComponentsInChildren<GroundCollider>(false))
                g->occupied = false;
            levelTiles.clear();
            for (LevelTiles* t : pattern->getComponentsInChildren<LevelTiles>(false))
                levelTiles.emplace_back(t);
            // Pooled models have to leave before the pattern is destroyed, or they would go with
            // it as its children.
            for (auto& h : levelTiles)
                if (LevelTiles* t = h.get()) retireModel(*t);
            engine.destroy(pattern);
        }
        // Both lists lose the same index, which keeps each entrance value beside its pattern.
        spawnedPatterns.erase(spawnedPatterns.begin() + static_cast<std::ptrdiff_t>(k));
        spawnedPatternEntrances.erase(spawnedPatternEntrances.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

}  // namespace Brix
