#pragma once
// A pot standing in a cell and blocking it. A character allowed to smash bumps into it; the pot
// bursts a moment later, its model goes back to the pool (which frees the cell) and the hub is told.
#include "engine/data/Template.h"
#include "game/tiles/core/ISmashable.h"
#include "game/tiles/core/LevelTiles.h"

namespace Brix {

class Pot : public LevelTiles, public ISmashable {
public:
    /// The burst effect; carries a particle system and a TimedDestroy.
    engine::TemplateRef destructionPE;

    void Smash(float delay) override;
    /// Bursts the pot. A second run (two bumps before the first burst) finds no model and does
    /// nothing, so a pot pays once.
    void DestroyMe();
};

}  // namespace Brix
