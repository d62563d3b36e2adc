#pragma once
// A push button: a click (press and release over it) invokes onClick, which scene data wires to
// operations by name (optionally with a constant argument) and code extends with addListener.
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Button() = default;

    VoidEvent onClick;

    void pointerClick() override;
};

}  // namespace engine
