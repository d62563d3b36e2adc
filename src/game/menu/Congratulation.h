#pragma once
// The menu's timed-gift corner: the gift button while the gift is ready, a countdown label in its
// place while it recharges. Its clock is a wall-clock wait kept in the preference store.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace dragon {

class Congratulation : public engine::Behaviour {
public:
    engine::Handle<engine::Text> CongratulationTime;
    engine::Handle<engine::GameObject> CongraButton;
    engine::Handle<engine::GameObject> CongraLebal;
    int every_con_time = 20;  // minutes
    int number = 0;
    std::string heart_time_fen = "00";
    std::string heart_time_miao = "00";

    void OnEnable() override;
    void Update() override;

    /// The gift button's handler: starts the recharge.
    void PlayCongra();

    void setCongratulationTime(int current, int num);
    /// Seconds until the gift is ready (zero or below once it is); marks it ready when due.
    int getSurplusTime();
    std::string getHeartTime() const;
    int timeChangeToSecond(int day, int hour, int minute, int second) const;

private:
    void showReady(bool ready);
};

}  // namespace dragon
