#pragma once
// A zone that selects an action or emotion for a dragon standing in it.
#include "engine/core/Behaviour.h"
#include "game/dragon/DragonController.h"

namespace dragon {

class DActionZone : public engine::Behaviour {
public:
    DragonController::ActionsEmotions actionEmotions = DragonController::ActionsEmotions::Dig;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace dragon
