#pragma once
// The player's character: a motor whose next step comes from the touch screen. A swipe steps one
// cell in the swiped direction, a short tap one cell along the floor, and a swipe made while the
// character still moves is kept for touchDragTime seconds after the finger lifts. Standing on the
// goal ends the level once; lost lives and death are reported to the event hub.
#include <vector>

#include "game/tiles/core/BrixCharacterController.h"

namespace Brix {

class BrixPlayerController : public BrixCharacterController {
public:
    /// Screen direction of the world +z axis and of the world -x axis (normalised, z included).
    engine::Vector3 verticalVector{0, 1, 0};
    engine::Vector3 horizontalVector{-1, 0, 0};
    bool tapToMove = true;
    /// Percent of the screen height a touch must travel to count as a swipe.
    float dragThreshold = 2.5f;
    bool touchConsumed = false;
    float currentTouchDragTime = 0;
    float touchDragTime = 0.25f;
    /// dragThreshold of the screen height, in pixels.
    float dragDistance = 0;
    std::vector<engine::Vector2> touchPositions;
    bool setIdlePosition = true;

    void Start() override;
    void Update() override;
    void LifeLost(int currentLives) override;
    void CharacterDead() override;

    /// The step an ended touch asks for, from the positions recorded while it lasted.
    void SwipeOrTap(int& h, int& v) const;
};

}  // namespace Brix
