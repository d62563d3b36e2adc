#include "app/runner/GameApp.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"

namespace app {
namespace {

engine::LogLevel levelOf(const std::string& s) {
    if (s == "warning") return engine::LogLevel::Warning;
    if (s == "error") return engine::LogLevel::Error;
    if (s == "off") return engine::LogLevel::Off;
    return engine::LogLevel::Info;
}

}  // namespace

int runGame(const AppOptions& o) {
    engine::Log::setLevel(levelOf(o.logLevel));
    const std::filesystem::path dataDir =
        o.dataDir.empty() ? platform::defaultDataDir("dragon-tiles") : std::filesystem::path(o.dataDir);
    auto store = platform::PreferenceStore::open(dataDir);
    platform::PlayerPrefs::use(store.get());

    engine::EngineConfig config;
    config.seed = o.seed;
    engine::Engine engine(config);
    std::string first = o.scene;
    if (first.empty()) {
        const auto& games = engine.settings().value("games", nlohmann::json::object());
        first = games.value(o.game, nlohmann::json::object()).value("firstScene", std::string());
    }
    if (!engine.start(first)) {
        platform::PlayerPrefs::use(nullptr);
        return 1;
    }
    const float dt = o.fixedDt > 0 ? o.fixedDt : 1.0f / 60.0f;
    for (int frame = 0;; ++frame) {
        if (o.frames >= 0 && frame >= o.frames) break;
        if (o.seconds >= 0 && frame * dt >= o.seconds) break;
        if (engine::Application::quitRequested()) break;
        engine.step(dt);
    }
    store->save();
    platform::PlayerPrefs::use(nullptr);
    return 0;
}

}  // namespace app
