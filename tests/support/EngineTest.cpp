/*
 * Builds the engine lazily over a private asset folder. Tests write files and set the screen size
 * first; the first call to engine(), directly or through start(), then fixes both for that engine.
 * Resetting drops the engine but keeps the folder and size for the next one.
 */
#include "support/EngineTest.h"

#include <string>

#include "engine/core/Screen.h"

namespace testsupport {

void EngineTest::writeAsset(std::string_view relative, std::string_view text) {
    // Reports the wrong order without stopping; the file is still written.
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
        config.screenWidth = screenWidth_;
        config.screenHeight = screenHeight_;
        // What the last engine's scenes declared does not carry over to this one.
        engine::Screen::setOrientation(engine::Orientation::Any);
        engine_ = std::make_unique<engine::Engine>(config);
        // Registered before start() can load the first scene, so that scene's orientation is
        // applied too.
        engine_->onSceneLoaded([](const std::string&) { engine::Screen::turnToOrientation(); });
    }
    return *engine_;
}

bool EngineTest::start(std::string_view scene) { return engine().start(scene); }

void EngineTest::setScreenSize(int width, int height) {
    if (engine_) ADD_FAILURE() << "screen size set after the engine was made";
    screenWidth_ = width;
    screenHeight_ = height;
}

void EngineTest::resetEngine() { engine_.reset(); }

}  // namespace testsupport
