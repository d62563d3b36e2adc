#pragma once
// A UI element that goes back to the tile game's title when clicked. In the board-levels mode it
// asks the surviving mode object to leave (so that it does not follow the player to the title);
// elsewhere it loads the title scene.
#include <string>

#include "engine/ui/Selectable.h"

namespace Brix {

class TileTitleButton : public engine::Selectable {
public:
    std::string titleScene = "Title";
    void pointerClick() override;
};

}  // namespace Brix
