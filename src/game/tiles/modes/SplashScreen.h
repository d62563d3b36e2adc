#pragma once
// Shows the splash for splashScreenTime seconds, then leaves through the fader to levelToLoad.
#include <string>

#include "engine/core/Behaviour.h"

namespace Brix {

class ScreenFader;

class SplashScreen : public engine::Behaviour {
public:
    engine::Handle<ScreenFader> screenFader;
    std::string levelToLoad;
    float splashScreenTime = 2;

    void Start() override;
    void SplashScreenDone();
};

}  // namespace Brix
