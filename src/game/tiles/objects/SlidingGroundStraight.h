#pragma once
// A sliding tile that pushes straight on, along one of four directions.
#include "game/tiles/objects/SlidingGround.h"

namespace Brix {

class SlidingGroundStraight : public SlidingGround {
public:
    enum class SlidingDirection { TOP_BOTTOM = 0, BOTTOM_TOP = 1, LEFT_RIGHT = 2, RIGHT_LEFT = 3 };

    SlidingDirection currentDirection = SlidingDirection::BOTTOM_TOP;

    void InspectorUpdate() override;
};

}  // namespace Brix
