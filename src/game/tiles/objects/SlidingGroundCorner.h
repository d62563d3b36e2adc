#pragma once
// A sliding tile that turns a character round a corner. One corner model, turned and mirrored,
// serves all eight corners: the name says the side the character comes from, then where it goes.
#include "game/tiles/objects/SlidingGround.h"

namespace Brix {

class SlidingGroundCorner : public SlidingGround {
public:
    enum class CornerDirection {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        LEFT_TOP = 4,
        LEFT_BOTTOM = 5,
        RIGHT_TOP = 6,
        RIGHT_BOTTOM = 7
    };

    CornerDirection currentDirection = CornerDirection::TOP_LEFT;

    void InspectorUpdate() override;
};

}  // namespace Brix
