#pragma once
// Removes its object `delay` seconds after it starts (effects that outlive their owner).
#include "engine/core/Behaviour.h"

namespace Brix {

class TimedDestroy : public engine::Behaviour {
public:
    float delay = 0;

    void Start() override;
    void Destruct();
};

}  // namespace Brix
