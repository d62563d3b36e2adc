#pragma once
// A UI element that pauses or resumes the board-levels mode when clicked. It calls the mode's single
// instance, so it works on every load of the scene, also after the scene's own copy of the mode
// has given way to the one that survives.
#include "engine/ui/Selectable.h"

namespace Brix {

class PauseButton : public engine::Selectable {
public:
    void pointerClick() override;
};

}  // namespace Brix
