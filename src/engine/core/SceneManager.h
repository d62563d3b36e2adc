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
};

}  // namespace engine
