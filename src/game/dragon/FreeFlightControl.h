#pragma once
// The free-flight scene's own switches: its lines in the controls overlay and its keys while it
// runs (the levels' second set of action keys would add a sprint to C and an attack to Space), and
// the way back to the main menu (the back key or a button).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace dragon {

class FreeFlightControl : public engine::Behaviour {
public:
    std::string menuScene = "MainScene";
    /// "keys<TAB>what they do", the first line the title.
    std::vector<std::string> helpLines;
    /// Whether the levels' second set of action keys stays on.
    bool extraActionKeys = false;

    void BackToMenu();
    void OnBack();

    void Start() override;
    void OnDestroy() override;
};

}  // namespace dragon
