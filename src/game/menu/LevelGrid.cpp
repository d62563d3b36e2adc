/*
 * Builds the level buttons in Awake, because LevelsMenu goes through the lock and star lists in
 * its Start and they must be filled by then. Each button adds one entry to both lists, which keeps
 * index i matched to level i + 1. Presses are bound by operation name, so PlayGames has to stay
 * registered under that name on this object.
 */
#include "game/menu/LevelGrid.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelsMenu.h"
#include "game/state/LevelList.h"

namespace dragon {

void LevelGrid::Awake() {
    auto* grid = Grid.get();
    if (!ButtonTemplate || !grid || Columns < 1) {
        engine::Log::error("LevelGrid on {}: needs a ButtonTemplate, a Grid and at least one column",
                           gameObject().path());
        return;
    }
    auto* menu = gameObject().getComponent<LevelsMenu>();
    const auto levels = LevelList::read(engine().assets()).levels();
    const int count = static_cast<int>(levels.size());
    // Rounds up, so a part-filled last row counts: 12 levels in 5 columns give (12 + 4) / 5 = 3
    // rows.
    const int rows = (count + Columns - 1) / Columns;
    // More rows (or columns) than the grid holds are drawn smaller, so every button stays on it.
    float fit = 1;
    if (const auto* area = grid->getComponent<engine::RectPlacement>(); area && rows > 0) {
        const engine::Rect r = area->localRect();
        // The tighter direction decides. A grid of 800 by 500 with the default spacing and margin
        // and 3 rows of 5 gives 760 / 900 = 0.84 across and 460 / 510 = 0.90 down, so fit is 0.84.
        // The 1.0 keeps a roomy grid from enlarging the buttons.
        fit = std::min({1.0f, (r.width - 2 * Margin) / (Columns * Spacing.x),
                        (r.height - 2 * Margin) / (rows * Spacing.y)});
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject* button = engine().instantiate(*ButtonTemplate, &grid->transform());
        if (!button) return;  // the template's own error is in the log
        const std::string number = std::to_string(i + 1);
        button->setName("Level" + number);
        const int row = i / Columns, column = i % Columns;
        // Offsets are counted from the grid's middle: with 5 columns 180 apart they run from -360
        // to 360, and row 0 gets the highest y. A short last row fills from the left.
        if (auto* rect = button->getComponent<engine::RectPlacement>())
            rect->setAnchoredPosition({(column - (Columns - 1) * 0.5f) * Spacing.x * fit,
                                       ((rows - 1) * 0.5f - row) * Spacing.y * fit});
        if (fit < 1) button->transform().setLocalScale({fit, fit, 1});
        if (auto* label = button->transform().find("Number"))
            if (auto* text = label->gameObject().getComponent<engine::Text>()) text->setText(number);
        if (auto* press = button->getComponent<engine::Button>()) {
            engine::PersistentListener play;
            play.target = &gameObject();
            play.operation = "PlayGames";
            play.constant = number;
            press->onClick.persistent().push_back(play);
        }
        if (!menu) continue;
        auto* lock = button->transform().find("Lock");
        // A button without a lock or stars still adds an empty handle; skipping it would shift the
        // entries of the levels after it.
        menu->LocksSprite.emplace_back(lock ? &lock->gameObject() : nullptr);
        auto* stars = button->transform().find("Stars");
        menu->LevelStars.emplace_back(stars ? stars->gameObject().getComponent<engine::Text>() : nullptr);
    }
}

ENGINE_REGISTER(LevelGrid, "LevelGrid") {
    t.field("ButtonTemplate", &LevelGrid::ButtonTemplate);
    t.field("Grid", &LevelGrid::Grid);
    t.field("Columns", &LevelGrid::Columns);
    t.field("Spacing", &LevelGrid::Spacing);
    t.field("Margin", &LevelGrid::Margin);
}

}  // namespace dragon
