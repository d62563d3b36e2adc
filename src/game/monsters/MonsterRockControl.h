#pragma once
// The rock golem: as the bat, but attacking every `FixedAniTime` seconds and only while it is
// animated (seen); it has no path-step event.
#include "game/monsters/MonsterControl.h"

namespace dragon {

class MonsterRockControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, None = 3 };

    PathType MoveType = PathType::None;
    float FixedAniTime = 2;

    void MoveEnd() override;
    void DelayStart() override {}
    void FixedAni() override;

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override {
        return {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once"};
    }
    void wake() override;
    void startFixedAttacks() override;
};

}  // namespace dragon
