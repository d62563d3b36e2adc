#pragma once
// The root behaviour of a pattern template: its kind, how hard it is, how many enemies it holds,
// its length in rows and its openings at the far edge (top) and the near edge (bottom). Two
// patterns join when the earlier one's topEntrances and the later one's bottomEntrances share a bit.
// All values are the level designer's, written in the pattern file's header.
#include "engine/core/Behaviour.h"

namespace Brix {

class Pattern : public engine::Behaviour {
public:
    enum class Type {
        Start = 0,
        Connector = 1,
        Easy = 2,
        Medium = 3,
        Hard = 4,
        Enemy = 5,
        End = 6,
        Introductory = 7
    };
    enum class EnemyType { Easy = 0, Easy_Boss = 1, Medium = 2, Medium_Boss = 3, Hard = 4, Hard_Boss = 5 };

    int enemyCount = 0;
    Type type = Type::Start;
    EnemyType enemyType = EnemyType::Easy;
    int gridZ = 7;
    float zOffset = 0;  // kept for the data; nothing reads it
    int topEntrances = 0;
    int bottomEntrances = 0;
};

}  // namespace Brix
