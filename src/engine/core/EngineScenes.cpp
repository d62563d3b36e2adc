#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"

// Scenes: loading one in place of the last, and the callbacks that follow a load.
namespace engine {

void Engine::loadScene(std::string_view name) {
    if (!assets_->sceneFile(name)) {
        Log::error("Scene '{}' couldn't be loaded because {}", name, assets_->whyNoScene(name));
        return;
    }
    pendingScene_ = std::string(name);
    scenePending_ = true;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!assets_->sceneFile(name)) {
        Log::error("Scene '{}' couldn't be loaded because {}", name, assets_->whyNoScene(name));
        return false;
    }
    return replaceScene(name);
}

bool Engine::replaceScene(std::string_view name) {
    const auto file = assets_->sceneFile(name);
    if (!file) return false;
    const std::string label = file->lexically_relative(assets_->root()).string();
    SceneBuilder b(*this, label);
    try {
        AssetSource src{std::string(name), *file, assets_.get()};
        const nlohmann::json scene = parseDataFile(src.readText(), label);
        b.buildScene(scene);
        b.resolve();
        if (auto o = scene.find("orientation"); o != scene.end() && o->is_string()) {
            const std::string s = o->get<std::string>();
            Screen::setOrientation(s == "portrait"    ? Orientation::Portrait
                                   : s == "landscape" ? Orientation::Landscape
                                                      : Orientation::Any);
        }
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return false;
    }
    for (GameObject* root : rootObjects())
        if (!root->persistent_ && !root->staged_) destroyNow(*root);
    dropSpentDestroys();
    byName_.prune();
    byTag_.prune();
    activeScene_ = std::string(name);
    forEachSystem([&](System& s) { s.sceneChanged(); });
    const size_t destroysBefore = pendingDestroys_.size();
    commitStaged(b.built());
    // What the new objects destroyed in their Awake (a second copy of a single instance) goes
    // now, before any of it starts or updates.
    runPendingDestroys(destroysBefore);
    compactLists();
    auto callbacks = sceneLoaded_;
    for (auto& cb : callbacks) cb.second(activeScene_);
    return true;
}

int Engine::onSceneLoaded(std::function<void(const std::string&)> cb) {
    sceneLoaded_.emplace_back(++nextSceneLoadedId_, std::move(cb));
    return nextSceneLoadedId_;
}

void Engine::removeSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Engine::collectUnused() {
    // Destroyed objects are freed at the end of their frame; what is left to drop is cached assets.
    dropSpentDestroys();
    compactLists();
    const size_t n = assets_->purgeUnused();
    Log::info("collected unused objects: {} assets released", n);
}

}  // namespace engine
