#pragma once
// Scenes by name: loads are deferred to the end of the frame.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class SceneManager {
public:
    /// Replaces the scene at the end of this frame. An unknown name logs an error and keeps the scene.
    static void loadScene(std::string_view name);
    static void reloadActiveScene();
    static const std::string& activeSceneName();
    /// True while a load asked for this frame waits for the frame's end.
    static bool isLoading();
    /// Called after each scene load with the new scene's name; returns an id for removeSceneLoaded.
    static int onSceneLoaded(std::function<void(const std::string&)> callback);
    static void removeSceneLoaded(int id);
};

}  // namespace engine
