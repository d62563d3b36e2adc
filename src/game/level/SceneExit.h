#pragma once
// The way out of a scene that has no level panels (the dragon yard): back loads `scene`.
#include <string>

#include "engine/core/Behaviour.h"

namespace dragon {

class SceneExit : public engine::Behaviour {
public:
    std::string scene = "MainScene";

    void OnBack();
};

}  // namespace dragon
