#include "game/tiles/modes/SplashScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/modes/ScreenFader.h"

namespace Brix {

void SplashScreen::Start() { invoke("SplashScreenDone", splashScreenTime); }

void SplashScreen::SplashScreenDone() {
    if (ScreenFader* fader = screenFader.get()) {
        fader->EndScene(levelToLoad);
    } else {
        // No fader wired: go on without the fade rather than stay on the splash for ever.
        engine::Log::warning("SplashScreen: no screenFader wired, loading '{}' at once", levelToLoad);
        engine().loadScene(levelToLoad);
    }
}

ENGINE_REGISTER(SplashScreen, "SplashScreen") {
    t.field("screenFader", &SplashScreen::screenFader);
    t.field("levelToLoad", &SplashScreen::levelToLoad);
    t.field("splashScreenTime", &SplashScreen::splashScreenTime);
    t.op("SplashScreenDone", &SplashScreen::SplashScreenDone);
}

}  // namespace Brix
