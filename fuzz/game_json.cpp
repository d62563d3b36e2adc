// game.json on arbitrary bytes: read by an engine as at every start (layer names, collision
// matrix), checked as the game program checks it before its first scene, and looked up by every
// reader of a service's settings. A file the check passes must mean what it says: every layer it
// names is found at its index. Crashes, escaping exceptions, leaks and undefined behaviour are
// findings as well.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "FuzzWorkspace.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/data/GameSettings.h"
#include "platform/services/AdvertLocal.h"
#include "platform/services/AnalyticsLocal.h"

using namespace engine;

FUZZ_TARGET(game_json) {
    static const fuzz::Workspace workspace("settings");
    workspace.write("game.json", std::string_view(reinterpret_cast<const char*>(data), size));
    // The names are process-wide and an engine adds to them: each input starts from the built-ins.
    Layers::resetNames();
    EngineConfig config;
    config.assetDir = workspace.root();
    Engine engine(config);
    const nlohmann::json& s = engine.settings();
    const std::string problem = GameSettings::check(s);
    for (const char* game : {"dragon", "tiles"}) (void)GameSettings::text(s, {"games", game, "firstScene"});
    (void)GameSettings::text(s, {"services", "adverts", "gameId"});
    (void)GameSettings::text(s, {"services", "analytics", "androidKey"});
    (void)platform::LocalAdvertSettings::fromJson(GameSettings::find(s, {"services", "adverts"}));
    platform::LocalAnalyticsService analytics;
    for (int a = 0; a < Layers::kCount; ++a)
        for (int b = 0; b < Layers::kCount; ++b) (void)Layers::collides(a, b);
    if (!problem.empty()) return 0;
    const nlohmann::json& layers = GameSettings::find(s, {"layers"});
    if (layers.is_object())
        for (auto l = layers.begin(); l != layers.end(); ++l)
            if (Layers::nameToLayer(l.key()) != l->get<int>()) __builtin_trap();
    return 0;
}
