#pragma once
// A level-inspection aid: while the debug view is on, outlines the level's reset boxes (the
// checkpoint volumes) in red. It changes nothing in play and costs one test a frame when off.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
}

namespace dragon {

class DrawResetBOx : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::BoxCollider>> ResetPos;

    void LateUpdate() override;
};

}  // namespace dragon
