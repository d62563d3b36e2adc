#pragma once
// An on-screen button: pressed while the finger that touched down on it stays down.
#include "engine/input/TouchControl.h"

namespace engine {

class TouchButtonControl final : public TouchControl {};

}  // namespace engine
