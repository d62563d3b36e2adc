#pragma once
// The main menu's level list and the ways into play: the level buttons' locks and stars, a level
// started for a heart (or the out-of-hearts offer when none is left), and quick play. Which scene a
// level or quick play loads comes from the level list in data.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/menu/MenuPart.h"
#include "game/state/LevelList.h"

namespace engine {
class Text;
}

namespace dragon {

class LevelsMenu : public MenuPart {
public:
    /// Lock image of level button i + 1 at index i (the LevelGrid beside the menu fills it).
    std::vector<engine::Handle<engine::GameObject>> LocksSprite;
    /// Stars of level button i + 1 at index i, shown in `ClearedStarsColor` once it is cleared
    /// (every level below the highest unlocked one).
    std::vector<engine::Handle<engine::Text>> LevelStars;
    engine::Color ClearedStarsColor{1.0f, 0.82f, 0.4f, 1};
    bool IsDebug = false;

    void Awake() override;
    void Start() override;

    void ShowLevelPanel();
    void HideLevelPanel();
    void PlayGames(const std::string& levelName);
    void QuickPlay();
    void ShowNoHeartPanel();
    void ClickNoHeartPanel();
    void CloseNoHeartPanel();

private:
    LevelList levels_;
};

}  // namespace dragon
