#pragma once
// Base of every tile. What the player sees of a tile is its model, a single child object: the
// tile's own first child, or one taken from the object pool. Initialize may run any number of
// times; it takes a model only while the tile has none and relinks the first ground collider.
//
// Subclasses override Start (the creation hook), Initialize and InspectorUpdate, calling the
// base where their behaviour extends it.
#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"

namespace Brix {

class LevelTiles : public engine::Behaviour {
public:
    /// The model to take from the pool when the tile has no child of its own.
    engine::TemplateRef levelTileTemplate;
    /// The model attached now; empty before Initialize and after the model went back to the pool.
    engine::Handle<engine::GameObject> myModel;

    /// The creation hook: runs Initialize through its virtual slot.
    void Start() override;
    virtual void Initialize();
    /// Brings the model into line with the designer settings; nothing in the base.
    virtual void InspectorUpdate() {}

    /// Hands myModel back to the object pool and forgets it (a retired pattern, a smashed pot, a
    /// collected coin). Nothing to do without a model.
    void ReleaseModel();
};

}  // namespace Brix
