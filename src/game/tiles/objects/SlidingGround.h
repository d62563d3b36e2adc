#pragma once
// Ground that pushes a character landing on it one cell further, in SLIDING_TILE_MOVETIME
// seconds, without the character's controller having a say. A plain sliding tile takes its push
// from the designer; the straight and corner kinds derive it, with the tile's turn and mirroring,
// from one choice of direction.
#include "game/tiles/core/IDriveableTile.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class SlidingGround : public LevelTiles, public IDriveableTile {
public:
    static constexpr float SLIDING_TILE_MOVETIME = 0.35f;

    int horizontal = 0;
    int vertical = 0;

    void Start() override;

    int GetHorizontal() override { return horizontal; }
    int GetVertical() override { return vertical; }
    float GetMoveSpeed() override { return SLIDING_TILE_MOVETIME; }

protected:
    /// Turns and mirrors the tile object and sets the push.
    void orient(float yaw, engine::Vector3 scale, int h, int v);
};

}  // namespace Brix
