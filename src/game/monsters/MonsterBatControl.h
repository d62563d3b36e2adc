#pragma once
// The bat: flies its path (a line or a loop) without "Walk", attacks every 2 s
// on the spot, turns at the path's end instead of resting, and never resumes by DelayStart.
#include "game/monsters/MonsterControl.h"

namespace dragon {

class MonsterBatControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, None = 3 };

    PathType MoveType = PathType::None;

    void MoveEnd() override;
    void DelayStart() override {}

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override {
        return {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once"};
    }
    void wake() override;
    void startFixedAttacks() override;
};

}  // namespace dragon
