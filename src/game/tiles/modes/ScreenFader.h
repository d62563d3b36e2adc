#pragma once
// A full-screen image that fades from its colour to clear when the scene starts, and to black
// before another scene is loaded. A fade follows scaled time, so it stands still while paused.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {
class Image;
}

namespace Brix {

class ScreenFader : public engine::Behaviour {
public:
    engine::Handle<engine::Image> FadeImage;
    /// Seconds of one fade.
    float fadeSpeed = 1.5f;
    /// The opening fade has ended.
    bool sceneStarted = false;
    /// Loaded when the closing fade ends.
    std::string loadLevelName;

    void Start() override;
    /// Fades to black, then loads `sceneName`.
    void EndScene(std::string_view sceneName);
    engine::Routine Fade(engine::Color targetColor);
};

}  // namespace Brix
