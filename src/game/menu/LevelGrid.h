#pragma once
// The level list's buttons, built when the menu wakes from the level list in data: one copy of
// `ButtonTemplate` per level, named "Level<n>" under `Grid`, its number on its "Number" label, its
// press calling PlayGames with that number on this object, laid out in rows of `Columns` centred on
// the grid (drawn smaller when there are more rows than it holds). Their locks and stars go to the
// LevelsMenu on this object, which shows them.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace dragon {

class LevelGrid : public engine::Behaviour {
public:
    engine::TemplateRef ButtonTemplate;
    engine::Handle<engine::GameObject> Grid;
    int Columns = 5;
    /// From one button's centre to the next one's, across and down.
    engine::Vector2 Spacing{180, 170};
    /// Room kept free inside the grid's edges. Buttons that would reach into it are all drawn
    /// smaller, spacing and size alike, until they fit.
    float Margin = 20;

    void Awake() override;
};

}  // namespace dragon
