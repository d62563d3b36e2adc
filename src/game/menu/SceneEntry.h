#pragma once
// A menu's way into another scene that is not a level: its operation loads the scene by name.
// A developer screen's entry shows only when the game runs with the debug option.
#include <string>

#include "engine/core/Behaviour.h"

namespace dragon {

class SceneEntry : public engine::Behaviour {
public:
    std::string scene;
    bool debugOnly = false;

    void Open();

    void Awake() override;
};

}  // namespace dragon
