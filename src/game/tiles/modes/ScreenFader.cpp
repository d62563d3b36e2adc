/*
 * One coroutine does both fades: Start runs it towards clear, EndScene towards black, and
 * sceneStarted decides what follows. A run that finishes with the flag unset hides the image and
 * sets it; a run that finishes with it set loads the scene in loadLevelName, which EndScene stores
 * before starting the fade.
 */
#include "game/tiles/modes/ScreenFader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Brix {

void ScreenFader::Start() { startRoutine(Fade(engine::Color(0, 0, 0, 0))); }

void ScreenFader::EndScene(std::string_view sceneName) {
    // The opening fade ends by switching the image's object off, so it must be on again to show
    // the closing one.
    if (auto* image = FadeImage.get()) image->gameObject().setActive(true);
    loadLevelName = std::string(sceneName);
    startRoutine(Fade(engine::Color(0, 0, 0, 1)));
}

engine::Routine ScreenFader::Fade(engine::Color targetColor) {
    engine::Image* image = FadeImage.get();
    const engine::Color from = image ? image->color() : engine::Color(0, 0, 0, 0);
    float t = 0;
    do {
        // The handle is read again after every wait, since the image may be gone by then.
        if (auto* live = FadeImage.get())
            live->setColor(
                engine::Color(from.r + (targetColor.r - from.r) * t, from.g + (targetColor.g - from.g) * t,
                              from.b + (targetColor.b - from.b) * t, from.a + (targetColor.a - from.a) * t));
        co_await engine::NextFrame{};
        // A zero fade time ends on the next frame instead of dividing by zero.
        t = fadeSpeed > 0 ? t + engine::Time::deltaTime() / fadeSpeed : 1;
    } while (t < 1);
    if (sceneStarted) {
        if (engine().assets().sceneFile(loadLevelName))
            engine().loadScene(loadLevelName);
        else
            engine::Log::error("ScreenFader: there is no scene '{}' to load", loadLevelName);
    } else {
        if (auto* live = FadeImage.get()) live->gameObject().setActive(false);
        sceneStarted = true;
    }
}

ENGINE_REGISTER(ScreenFader, "ScreenFader") {
    t.field("FadeImage", &ScreenFader::FadeImage);
    t.field("fadeSpeed", &ScreenFader::fadeSpeed);
    t.field("loadLevelName", &ScreenFader::loadLevelName);
    t.op("EndScene", &ScreenFader::EndScene);
}

}  // namespace Brix
