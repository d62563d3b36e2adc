#pragma once
// Sits on every collider a character can stand on (a tile's floor, a button's face, a spawner's
// lift, a platform's base). Its object's tag says what kind of ground it is.
#include "engine/core/Behaviour.h"

namespace Brix {

class GroundCollider : public engine::Behaviour {
public:
    /// A character stands here, or has claimed this cell as the target of its step.
    bool occupied = false;
    /// The tile object (with the LevelTiles) owning this collider; linked by LevelTiles::Initialize.
    engine::Handle<engine::GameObject> levelTile;
};

}  // namespace Brix
