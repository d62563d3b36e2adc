#pragma once
// Reading game.json, the game-wide settings (first scenes, layer names, service settings), without
// trusting its shape: a key of the wrong kind is reported by name, and lookups through missing or
// mistyped sections give null instead of throwing.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class GameSettings {
public:
    /// "" when every key the engine and the games read has its kind (and no two layers share an
    /// index); else the first problem, naming game.json and the key ("game.json:
    /// games.dragon.firstScene is not a text").
    static std::string check(const nlohmann::json& settings);
    /// settings[path[0]][path[1]]..., or a null value when a step is missing or not an object.
    static const nlohmann::json& find(const nlohmann::json& settings,
                                      std::initializer_list<std::string_view> path);
    /// The text at `path`, or "" when it is missing or not a text.
    static std::string text(const nlohmann::json& settings, std::initializer_list<std::string_view> path);
};

}  // namespace engine
