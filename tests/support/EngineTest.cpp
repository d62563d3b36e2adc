#include "support/EngineTest.h"

#include <string>

namespace testsupport {

void EngineTest::writeAsset(std::string_view relative, std::string_view text) {
    if (engine_) ADD_FAILURE() << "asset '" << relative << "' written after the engine read the catalogue";
    assets_.write(relative, text);
}

void EngineTest::writeScene(std::string_view name, std::string_view json) {
    writeAsset("scenes/" + std::string(name) + ".scene.json", json);
}

void EngineTest::writeTemplate(std::string_view assetPath, std::string_view json) {
    writeAsset(std::string(assetPath) + ".prefab.json", json);
}

engine::Engine& EngineTest::engine() {
    if (!engine_) {
        engine::EngineConfig config;
        config.assetDir = assets_.path();
        engine_ = std::make_unique<engine::Engine>(config);
    }
    return *engine_;
}

bool EngineTest::start(std::string_view scene) { return engine().start(scene); }

void EngineTest::resetEngine() { engine_.reset(); }

}  // namespace testsupport
