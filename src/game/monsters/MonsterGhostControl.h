#pragma once
// The ghost: walks its path without "Walk" on waking (it uses "Walk" only when resting and resuming),
// and attacks every `FixedAniTime` seconds.
#include "game/monsters/MonsterControl.h"

namespace dragon {

class MonsterGhostControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, None = 3 };

    PathType MoveType = PathType::None;
    float FixedAniTime = 2;

    MonsterGhostControl() { Blood = 5; }

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override {
        return {"Bite Attack", "Cast Spell", "Surround Attack"};
    }
    void wake() override;
    void startFixedAttacks() override;
};

}  // namespace dragon
