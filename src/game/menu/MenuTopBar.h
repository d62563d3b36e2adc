#pragma once
// The main menu's top bar: the saved hearts, coins and diamonds, and the countdown to the next
// heart (or the hearts-full text), refreshed five times a second.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace dragon {

class MenuTopBar : public engine::Behaviour {
public:
    engine::Handle<engine::Text> HeartNumber, HeartTimeNumber, DiamondNumber, CoinNumber;
    /// What the countdown label says while the hearts are full.
    std::string HeartsFullText = "FULL";

    // Working state.
    int numberHeart = 0;
    float timeSet = 0;
    int number = 0;
    std::string heart_time_fen = "00";
    std::string heart_time_miao = "00";

    void Start() override;
    void Update() override;

    /// Every label from the saved game again.
    void initData();
    void showCoins();
    void showDiamonds();
    void SetHeartTime();
};

}  // namespace dragon
