#pragma once
// The tile game's title: the three modes (floors, endless, board levels) with each one's best
// result, and the way into each. Coming back here from a mode undoes what a mode leaves behind for
// the next one: the input flips the floors mode sets class-wide, and a pause.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Text;
}

namespace Brix {

class ScreenFader;

class TileTitle : public engine::Behaviour {
public:
    engine::Handle<ScreenFader> screenFader;
    engine::Handle<engine::Text> floorsBestText, endlessBestText, boardsBestText;
    std::string floorsScene = "Game3", endlessScene = "Game1", boardsScene = "Game2";

    void Start() override;

    void PlayFloors();
    void PlayEndless();
    void PlayBoards();

    /// The best results as the title shows them.
    static std::string FloorsBest();
    static std::string EndlessBest();
    static std::string BoardsBest();

private:
    void go(const std::string& scene);
    bool leaving_ = false;
};

}  // namespace Brix
