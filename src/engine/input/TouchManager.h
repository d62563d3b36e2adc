#pragma once
// The switch that turns every on-screen control on or off at once (a level's panels silence them
// while they show). Every scene starts with the controls on; a TouchManager in the scene sets the
// switch to its `controlsEnabled` when it wakes.
#include "engine/core/Behaviour.h"

namespace engine {

class TouchManager final : public Behaviour {
public:
    /// Data field "controlsEnabled": the switch as the scene starts.
    bool controlsEnabledOnWake = true;

    /// Takes effect from the next frame's input on.
    void setControlsEnabled(bool on);
    bool controlsEnabled() const;

    void Awake() override;
};

}  // namespace engine
