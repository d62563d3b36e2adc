#pragma once
// How the tile autopilots see a board: the ground under a root in world cells with what a step onto
// each costs (harmful 40, next to an enemy 20, held by another character blocked), and where ice
// carries a character that steps onto it. A way is searched as a player walks it: a step onto ice
// ends where the slide ends, and a slide into a hole is no way at all.
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <set>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/IDriveableTile.h"
#include "game/tiles/core/PatternSettings.h"

namespace e2etest {

using Cell = std::pair<int, int>;  // (x, z) in cells of the world grid

struct TileWalk {
    static constexpr int kBlocked = -1;
    std::map<Cell, int> cost;
    std::map<Cell, Cell> push;  // ice: the next cell of the slide

    static Cell cellOf(const engine::Vector3& p) {
        const float u = Brix::PatternSettings::tiledSize;
        return {static_cast<int>(std::lround(p.x / u)), static_cast<int>(std::lround(p.z / u))};
    }

    TileWalk(engine::Engine& e, engine::GameObject& root, const Cell& from) {
        for (Brix::GroundCollider* ground : root.getComponentsInChildren<Brix::GroundCollider>(false)) {
            engine::GameObject& go = ground->gameObject();
            if (go.compareTag("ChangeDirection") || go.compareTag("MovingPlatform")) continue;
            const Cell c = cellOf(go.transform().position());
            if (ground->occupied && c != from) {
                cost[c] = kBlocked;
                continue;
            }
            cost[c] = std::max(cost[c], go.compareTag("DungeonWeapon") ? 40 : 1);
            engine::GameObject* tile = ground->levelTile.get();
            auto* ice = tile ? tile->getComponent<Brix::IDriveableTile>() : nullptr;
            if (go.compareTag("SlidingPlatform") && ice && tile->transform().parent()) {
                // The push is a step in the pattern's space.
                const engine::Vector3 d = tile->transform().parent()->rotation() *
                                          engine::Vector3(static_cast<float>(ice->GetHorizontal()), 0,
                                                          static_cast<float>(ice->GetVertical()));
                push[c] = {c.first + static_cast<int>(std::lround(d.x)),
                           c.second + static_cast<int>(std::lround(d.z))};
            }
        }
        for (engine::GameObject* w : e.findAllWithTag("DungeonWeapon"))
            if (auto it = cost.find(cellOf(w->transform().position()));
                it != cost.end() && it->second != kBlocked)
                it->second = 40;
        for (Brix::BrixAIController* enemy : e.findObjectsOfType<Brix::BrixAIController>()) {
            const Cell c = cellOf(enemy->transform().position());
            for (auto [dx, dz] : {Cell{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (auto it = cost.find({c.first + dx, c.second + dz});
                    it != cost.end() && it->second != kBlocked)
                    it->second = std::max(it->second, 20);
        }
    }

    bool onIce(const Cell& c) const { return push.count(c) > 0; }

    /// The screen direction, of unit length, in which a step of (dx, dz) cells from `at` goes
    /// under the main camera: a swipe that way makes it.
    static engine::Vector2 onScreen(const engine::Vector3& at, int dx, int dz) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return {static_cast<float>(dx), static_cast<float>(dz)};
        const engine::Vector3 d =
            cam->worldToScreenPoint(at + engine::Vector3(static_cast<float>(dx), 0, static_cast<float>(dz))) -
            cam->worldToScreenPoint(at);
        const float m = std::sqrt(d.x * d.x + d.y * d.y);
        return m > 0 ? engine::Vector2(d.x / m, d.y / m) : engine::Vector2(0);
    }

    /// Where a step onto `c` comes to rest, or nothing when the slide drops into a hole or loops.
    std::optional<Cell> rest(Cell c) const {
        std::set<Cell> seen;
        while (push.count(c)) {
            if (!seen.insert(c).second) return std::nullopt;
            const Cell next = push.at(c);
            auto it = cost.find(next);
            if (it == cost.end()) return std::nullopt;  // pushed over the edge
            if (it->second == kBlocked) break;          // the push is refused: it stays on the ice
            c = next;
        }
        return c;
    }

    /// The neighbour of `from` to step onto on the cheapest way to a cell `wanted` accepts (the
    /// furthest along -z first when `furthest` is set, else the nearest).
    template <class Wanted>
    std::optional<Cell> firstStep(const Cell& from, Wanted wanted, bool furthest) const {
        std::map<Cell, int> dist;
        std::map<Cell, Cell> came, entered;
        using Item = std::pair<int, Cell>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        open.push({dist[from] = 0, from});
        while (!open.empty()) {
            auto [d, c] = open.top();
            open.pop();
            if (d > dist[c]) continue;
            for (auto [dx, dz] : {Cell{0, -1}, {1, 0}, {-1, 0}, {0, 1}}) {
                const Cell n{c.first + dx, c.second + dz};
                auto it = cost.find(n);
                if (it == cost.end() || it->second == kBlocked) continue;
                const auto stop = rest(n);
                if (!stop) continue;
                const int nd = d + it->second;
                if (!dist.count(*stop) || nd < dist[*stop]) {
                    dist[*stop] = nd;
                    came[*stop] = c;
                    entered[*stop] = n;
                    open.push({nd, *stop});
                }
            }
        }
        std::optional<Cell> goal;
        for (auto& [c, d] : dist) {
            if (c == from || !wanted(c)) continue;
            if (!goal)
                goal = c;
            else if (furthest ? (c.second < goal->second || (c.second == goal->second && d < dist[*goal]))
                              : d < dist[*goal])
                goal = c;
        }
        if (!goal) return std::nullopt;
        Cell node = *goal;
        while (came.count(node) && came.at(node) != from) node = came.at(node);
        return entered.count(node) ? std::optional<Cell>(entered.at(node)) : std::nullopt;
    }
};

}  // namespace e2etest
