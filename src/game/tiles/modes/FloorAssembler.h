#pragma once
// The floors of the floors mode, built in turn in two containers so that the old floor can slide
// out while the new one slides in. A floor is a start pattern, middle patterns (enemy patterns while
// an enemy budget that grows with the floor number lasts, plain ones otherwise) until it has
// minBoardLength rows, and an end pattern, laid one after another along +z. The mode owns the
// assembler and registers its fields under the names its scene data uses.
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace Brix {

class LevelTiles;

class FloorAssembler {
public:
    std::vector<engine::Handle<engine::GameObject>> patternContainers;
    int currentPatternContainer = 0;
    /// Where the next pattern goes in the current container, in cells; after a floor, its length.
    float newPatternStartZ = 0;
    std::vector<engine::Handle<LevelTiles>> levelTiles;
    std::vector<engine::Handle<engine::GameObject>> spawnedPatterns;
    std::vector<int> spawnedPatternEntrances;
    int minBoardLength = 13;
    int easyDifficultyIndex = 5;
    int mediumDifficultyIndex = 10;
    int floorIntervalTillBoss = 5;
    /// How far along +z, in cells, a new floor is built before it slides into place.
    float patternTransitionAmount = 30;

    engine::Transform* currentContainer() const;
    engine::Transform* previousContainer() const;
    /// The next floor goes into the other container.
    void switchContainers() { currentPatternContainer = (currentPatternContainer + 1) % 2; }

    /// Places a copy of `tpl` at the next free rows of the current container; false when there is
    /// no template or the copy has no Pattern (the floor is then left short, with an error).
    bool PlacePattern(engine::Engine& engine, const engine::TemplateRef& tpl, int floor);
    /// Builds floor `floor` in the current container, moved patternTransitionAmount cells ahead.
    void CreateFloor(engine::Engine& engine, int floor);
    /// Where a character starts on the current floor: the object tagged Start under its container,
    /// else the first ground of its first pattern, else the container's origin.
    engine::Vector3 startOfCurrentFloor(engine::Engine& engine, int floor) const;
    /// Removes the patterns of the previous container: their enemies go, bullets and the models the
    /// pool lent go back to the pool and their cells are freed. `character`, if it stands on one
    /// of them, is moved under the current container first.
    void clearPreviousFloor(engine::Engine& engine, engine::GameObject* character);
};

}  // namespace Brix
