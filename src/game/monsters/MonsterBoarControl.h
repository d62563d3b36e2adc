#pragma once
// The wild boar: wakes every time it comes into view, walks for every movement type (standing
// still too), has no attacks, and rests `DelayStartTime` seconds at the end of its path.
#include "game/monsters/MonsterControl.h"

namespace dragon {

class MonsterBoarControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, None = 3 };

    PathType MoveType = PathType::None;
    float DelayStartTime = 3;

    MonsterBoarControl() { Blood = 5; }
    void MoveEnd() override;

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override { return {"", "", ""}; }
    void wake() override;
    void startFixedAttacks() override {}
    bool wakesEverySight() const override { return true; }
};

}  // namespace dragon
