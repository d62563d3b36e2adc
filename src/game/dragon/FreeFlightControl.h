#pragma once
// The free-flight scene's own switches: its lines in the controls overlay while it runs, and the
// way back to the main menu (the back key or a button).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace dragon {

class FreeFlightControl : public engine::Behaviour {
public:
    std::string menuScene = "MainScene";
    /// "keys<TAB>what they do", the first line the title.
    std::vector<std::string> helpLines;

    void BackToMenu();
    void OnBack();

    void Start() override;
    void OnDestroy() override;
};

}  // namespace dragon
