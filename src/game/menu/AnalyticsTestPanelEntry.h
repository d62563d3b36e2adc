#pragma once
// The way into the analytics test panel from a menu: its object shows only when the game runs
// with the debug option, and its operation opens the panel's scene.
#include <string>

#include "engine/core/Behaviour.h"

namespace dragon {

class AnalyticsTestPanelEntry : public engine::Behaviour {
public:
    std::string panelScene = "AnalyticsTest";

    void Open();

    void Awake() override;
};

}  // namespace dragon
