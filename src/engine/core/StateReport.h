#pragma once
// What the running game says about itself, for a tester's dump of a run: each game registers a
// reporter that finds its own behaviours in the scene and writes their state (a level's health
// and panels, a tile mode's floor and lives, the menu's open panel) into a section of its own. The
// program that writes the dump needs to know none of them.
//
//   const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
//       if (const auto* c = e.findObjectOfType<GameController>()) c->reportState(game["level"]);
//   });
#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;

class StateReport {
public:
    using Reporter = std::function<void(const Engine&, nlohmann::json& game)>;
    /// Adds a reporter; returns true so that it can set a constant. Called from a static initialiser
    /// in the .cpp of a registered class, which its registration links into the program.
    static bool add(Reporter reporter);
    /// Every reporter's sections, as one object (empty when no behaviour had anything to say).
    static nlohmann::json collect(const Engine& engine);
};

}  // namespace engine
