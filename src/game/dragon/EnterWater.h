#pragma once
// A water volume: a dragon inside it counts as in water until it leaves (its water probe writes
// the flag again every physics step).
#include "engine/core/Behaviour.h"

namespace dragon {

class EnterWater : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace dragon
