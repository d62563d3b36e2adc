#pragma once
// Keeps HideObj shown only while this object is on screen.
#include "engine/core/Behaviour.h"

namespace Brix {

class ShowHideCoin : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> HideObj;

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace Brix
