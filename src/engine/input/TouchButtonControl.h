#pragma once
// An on-screen button: pressed while the finger that touched down on it stays down. On a touch
// screen its short side is 9 to 11 mm whatever the screen's size; it grows or shrinks towards the
// middle of the screen, so its distance from the nearer edges stays as designed.
#include "engine/input/TouchControl.h"

namespace engine {

class TouchButtonControl final : public TouchControl {
public:
    static constexpr float kMinMm = 9, kMaxMm = 11;

protected:
    Rect physical(const Rect& designed) const override;
};

}  // namespace engine
