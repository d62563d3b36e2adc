// The shipped patterns as built from their text grids: each builds without a warning, charges the
// enemies its lifts keep alive, and wires its buttons to doors of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/objects/ButtonTile.h"
#include "game/tiles/objects/Door.h"
#include "game/tiles/objects/EnemySpawnPoint.h"
#include "game/tiles/objects/MovingPlatform.h"
#include "game/tiles/objects/SlidingGround.h"
#include "game/tiles/patterns/Pattern.h"

namespace tiletest {
namespace {

using Cell = std::pair<int, int>;  // (row, column) as drawn: row 0 is the far edge, column 0 the left

/// A built pattern read back as a grid a character walks: which cells hold ground, which are
/// blocked, and what the doors, buttons, ice and rafts do.
struct WalkGrid {
    int rows = 0, cols = 0;
    std::set<Cell> ground, blocked, turns;
    std::map<Cell, const engine::GameObject*> doors;                 // the door's tile
    std::map<Cell, std::vector<const engine::GameObject*>> buttons;  // the doors each button opens
    std::map<Cell, Cell> pushes;                                     // ice: where a character is pushed on to
    std::vector<std::pair<Cell, Cell>> rafts;                        // the two ends of each raft's travel

    WalkGrid(const engine::GameObject& root, int rowCount, int columnCount)
        : rows(rowCount), cols(columnCount) {
        // The loader's placement: the first drawn line towards -z, the first column towards +x, the
        // grid centred on the root (an even number of rows centred on the cell after the middle).
        const float u = Brix::PatternSettings::tiledSize;
        float zCentre = (rows - 1) / 2.0f;
        for (engine::Transform* t : root.transform().children()) {
            const float r = t->localPosition().z / u + zCentre;
            if (std::fabs(r - std::round(r)) > 0.25f) zCentre = std::ceil(zCentre);
        }
        auto cellOf = [&, zCentre](const engine::Vector3& local) {
            return Cell{static_cast<int>(std::lround(local.z / u + zCentre)),
                        static_cast<int>(std::lround((cols - 1) / 2.0f - local.x / u))};
        };
        // A step of the motor in the pattern's space, (h along x, v along z), as a step on the drawing.
        auto drawnStep = [](int h, int v) { return Cell{v, -h}; };
        for (engine::Transform* t : root.transform().children()) {
            const engine::GameObject& tile = t->gameObject();
            const Cell c = cellOf(t->localPosition());
            if (tile.getComponent<Brix::EnemySpawnPoint>()) continue;  // a pit while its lift is down
            if (auto* raft = tile.getComponent<Brix::MovingPlatform>()) {
                const float cells = raft->positiveMoves + raft->negativeMoves;
                // Travel along the tile's local x: the pattern's x, or its -z for an upright raft.
                const Cell along = raft->movingDirection == Brix::MovingPlatform::Direction::Vertical
                                       ? drawnStep(0, -1)
                                       : drawnStep(1, 0);
                const Cell a{c.first + along.first * static_cast<int>(raft->positiveMoves),
                             c.second + along.second * static_cast<int>(raft->positiveMoves)};
                const Cell b{a.first - along.first * static_cast<int>(cells),
                             a.second - along.second * static_cast<int>(cells)};
                rafts.emplace_back(a, b);
                continue;
            }
            for (auto* g : tile.getComponentsInChildren<Brix::GroundCollider>()) {
                if (g->gameObject().compareTag("ChangeDirection")) turns.insert(c);
                ground.insert(c);
            }
            for (auto* box : tile.getComponentsInChildren<engine::BoxCollider>())
                if (!box->isTrigger() &&
                    box->gameObject().layer() == engine::Layers::nameToLayer("Barrier") &&
                    !box->gameObject().compareTag("Smashable") && !tile.getComponent<Brix::Door>())
                    blocked.insert(c);
            if (tile.getComponent<Brix::Door>()) doors[c] = &tile;
            if (auto* b = tile.getComponent<Brix::ButtonTile>())
                for (const auto& d : b->switchConnectedTiles) buttons[c].push_back(d.get());
            if (auto* ice = tile.getComponent<Brix::SlidingGround>()) {
                const Cell step = drawnStep(ice->GetHorizontal(), ice->GetVertical());
                pushes[c] = {c.first + step.first, c.second + step.second};
            }
        }
    }
    bool inside(const Cell& c) const {
        return c.first >= 0 && c.first < rows && c.second >= 0 && c.second < cols;
    }
    bool standable(const Cell& c, const std::set<const engine::GameObject*>& open) const {
        if (!inside(c) || !ground.count(c) || blocked.count(c) || turns.count(c)) return false;
        auto d = doors.find(c);
        return d == doors.end() || open.count(d->second);
    }
    /// Where a character that steps onto `c` comes to rest: ice pushes it on until it meets ground
    /// that is not ice or a push it cannot make. Empty for a cycle.
    std::optional<Cell> rest(Cell c, const std::set<const engine::GameObject*>& open) const {
        std::set<Cell> seen;
        while (pushes.count(c)) {
            if (!seen.insert(c).second) return std::nullopt;
            const Cell next = pushes.at(c);
            if (!standable(next, open)) break;
            c = next;
        }
        return c;
    }
    /// The cells a character entering at `from` can reach, pressing every button it reaches.
    std::set<Cell> reachable(Cell from, std::set<const engine::GameObject*>& open, bool& cycle) const {
        std::set<Cell> seen;
        for (size_t openDoors = static_cast<size_t>(-1); openDoors != open.size();) {
            openDoors = open.size();
            seen = {from};
            std::vector<Cell> todo{from};
            while (!todo.empty()) {
                const Cell c = todo.back();
                todo.pop_back();
                if (auto b = buttons.find(c); b != buttons.end())
                    open.insert(b->second.begin(), b->second.end());
                std::vector<Cell> next;
                for (auto [dr, dc] : {Cell{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    next.push_back({c.first + dr, c.second + dc});
                for (const auto& [a, b] : rafts) {  // a ride from one end of a raft's travel to the other
                    for (auto [dr, dc] : {Cell{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        if (Cell{c.first + dr, c.second + dc} == a) next.push_back(b);
                        if (Cell{c.first + dr, c.second + dc} == b) next.push_back(a);
                    }
                }
                for (Cell n : next) {
                    // A raft's far end is left at once, onto a neighbour of it.
                    bool viaRaft = false;
                    for (const auto& [a, b] : rafts) viaRaft |= n == a || n == b;
                    if (viaRaft) {
                        for (auto [dr, dc] : {Cell{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                            const Cell off{n.first + dr, n.second + dc};
                            if (standable(off, open) && seen.insert(off).second) todo.push_back(off);
                        }
                        continue;
                    }
                    if (!standable(n, open)) continue;
                    const auto stop = rest(n, open);
                    if (!stop) {
                        cycle = true;
                        continue;
                    }
                    if (seen.insert(*stop).second) todo.push_back(*stop);
                }
            }
        }
        return seen;
    }
};

TEST(TrapPatternsTest, EachPatternBuildsCleanChargesItsEnemiesAndWiresItsButtonsToItsDoors) {
    engine::Engine engine;
    ASSERT_TRUE(engine.loadSceneNow("TestScene"));
    engine.createObject("Pool").addComponent<Brix::BrixObjectPool>();
    engine.createObject("Player").setTag("Player");
    const auto paths = engine.assets().list("tiles/patterns", ".pattern.txt");
    ASSERT_FALSE(paths.empty());
    int withEnemies = 0, withButtons = 0;
    float x = 0;
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        auto tpl = engine.assets().load<engine::Template>(path);
        ASSERT_TRUE(tpl);
        engine::GameObject* root =
            engine.instantiate(*tpl, engine::Vector3(x += 20, 0, 0), engine::Quaternion(1, 0, 0, 0));
        ASSERT_NE(root, nullptr);
        engine.runFrames(2);
        for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;

        int lifts = 0;
        for (auto* s : root->getComponentsInChildren<Brix::EnemySpawnPoint>())
            lifts += s->numberOfEnemiesToSpawn;
        auto* pattern = root->getComponent<Brix::Pattern>();
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->enemyCount, lifts);

        // Every way in at the near edge reaches every way out at the far edge: past barriers and
        // lifts, through doors only once a button wired to them was pressed on the way, carried by
        // ice that never loops, or riding a raft whose both ends can be stepped onto.
        const WalkGrid grid(*root, pattern->gridZ, Brix::PatternSettings::gridX);
        for (const auto& [a, b] : grid.rafts) {
            bool boardA = false, boardB = false;
            for (auto [dr, dc] : {Cell{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                boardA |= grid.standable({a.first + dr, a.second + dc}, {});
                boardB |= grid.standable({b.first + dr, b.second + dc}, {});
            }
            EXPECT_TRUE(boardA && boardB) << "a raft that cannot be boarded at both ends";
        }
        for (int in = 0; in < grid.cols; ++in) {
            if (!(pattern->bottomEntrances >> in & 1)) continue;
            std::set<const engine::GameObject*> open;
            bool cycle = false;
            const auto reached = grid.reachable({grid.rows - 1, in}, open, cycle);
            EXPECT_FALSE(cycle) << "ice that pushes round in a circle";
            for (int out = 0; out < grid.cols; ++out) {
                if (!(pattern->topEntrances >> out & 1)) continue;
                EXPECT_TRUE(reached.count({0, out}))
                    << "no way from column " << in << " in to column " << out << " out";
            }
            for (const auto& [cell, door] : grid.doors)
                EXPECT_TRUE(open.count(door)) << "a door no reachable button opens, row " << cell.first;
        }
        withEnemies += lifts > 0;

        for (auto* button : root->getComponentsInChildren<Brix::ButtonTile>()) {
            ++withButtons;
            EXPECT_FALSE(button->switchConnectedTiles.empty());
            for (const auto& target : button->switchConnectedTiles) {
                ASSERT_TRUE(target);
                EXPECT_NE(target->getComponent<Brix::Door>(), nullptr) << target->path();
                EXPECT_TRUE(target->transform().isChildOf(root->transform())) << target->path();
            }
        }
    }
    EXPECT_GT(withEnemies, 0);
    EXPECT_GT(withButtons, 0);
}

}  // namespace
}  // namespace tiletest
