#pragma once
// A marker without fields or operations: it only marks the scene objects that carry it, such as the
// dragon's hip, chest and water-probe points, found in hierarchy order.
#include "engine/core/Behaviour.h"

namespace game {

class Pivots : public engine::Behaviour {};

}  // namespace game
