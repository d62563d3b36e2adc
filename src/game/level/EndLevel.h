#pragma once
// A relay: calls a designer-named handler on every behaviour of a chosen object.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class EndLevel : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> nextLevelTargetObject;
    std::string nextLevelFunctionName;

    void NextLevel();
};

}  // namespace dragon
