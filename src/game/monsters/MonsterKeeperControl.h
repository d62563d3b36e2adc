#pragma once
// The crystal keeper: the monster pattern as it stands.
#include "game/monsters/MonsterControl.h"

namespace dragon {

class MonsterKeeperControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, None = 3 };

    PathType MoveType = PathType::None;

    MonsterKeeperControl() { Blood = 5; }

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override {
        return {"Left Punch Attack", "Hit Ground Attack", "Spell Cast"};
    }
};

}  // namespace dragon
