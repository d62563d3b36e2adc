#include "game/menu/Congratulation.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/menu/CountdownText.h"
#include "game/state/ClockText.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {

using platform::PlayerPrefs;

void Congratulation::showReady(bool ready) {
    if (auto* l = CongraLebal.get()) l->setActive(!ready);
    if (auto* b = CongraButton.get()) b->setActive(ready);
}

void Congratulation::OnEnable() { showReady(GameData::GetCongratulation() == 1); }

void Congratulation::Update() {
    if (GameData::GetCongratulation() == 1) {
        // Checking the label first means the objects are switched only on a change, not on every
        // frame.
        if (auto* l = CongraLebal.get(); l && l->activeSelf()) showReady(true);
        return;
    }
    if (auto* b = CongraButton.get(); b && b->activeSelf()) showReady(false);
    number = getSurplusTime();
    if (number == 0) return;
    // A negative remainder (the frame the gift became ready) keeps the previous halves.
    countdownHalves(number, heart_time_fen, heart_time_miao);
    if (auto* t = CongratulationTime.get()) t->setText(heart_time_fen + ":" + heart_time_miao);
}

void Congratulation::PlayCongra() {
    {
        platform::PlayerPrefs::Transaction press;
        setCongratulationTime(1, GameData::kRefillCode);
        GameData::SetCongratulation(0);
    }
    // At once, not on the next frame: a press later in this frame would find the button still
    // there and take the gift again.
    showReady(false);
}

void Congratulation::setCongratulationTime(int current, int) {
    if (current == 1) PlayerPrefs::SetString(GameData::kCongratulationTime, formatClockText(clockStampNow()));
}

// With the default 20 minutes the period is 1200 seconds. After 450 seconds the result is 750,
// shown as 12:30; after 1230 it is -30 and the flag goes up. An elapsed time of exactly 1200 also
// makes the gift ready. A stored time that cannot be parsed gives 0, which leaves the text as it
// was.
int Congratulation::getSurplusTime() {
    if (GameData::GetCongratulation() == 1) return 0;
    const auto start = parseClockText(getHeartTime());
    if (!start) return 0;
    const ClockStamp now = clockStampNow();
    if (now.month != start->month) {
        // Unlike the hearts, a new month does not hand the gift out: the wait starts again.
        setCongratulationTime(1, GameData::kRefillCode);
        return 0;
    }
    // In 64 bits: the period is a designer's number of minutes, and times 60 it may not fit.
    const int64_t elapsed = int64_t{now.seconds} - start->seconds;
    const int64_t period = int64_t{every_con_time} * 60;
    if (elapsed >= period) GameData::SetCongratulation(1);
    // The clamp keeps an extreme period from wrapping round when it is narrowed to int.
    return static_cast<int>(std::clamp<int64_t>(period - elapsed, INT32_MIN, INT32_MAX));
}

std::string Congratulation::getHeartTime() const {
    return PlayerPrefs::GetString(GameData::kCongratulationTime, "0");
}

int Congratulation::timeChangeToSecond(int day, int hour, int minute, int second) const {
    return clockSecondCount(day, hour, minute, second);
}

ENGINE_REGISTER(Congratulation, "Congratulation") {
    t.field("CongratulationTime", &Congratulation::CongratulationTime);
    t.field("CongraButton", &Congratulation::CongraButton);
    t.field("CongraLebal", &Congratulation::CongraLebal);
    t.field("every_con_time", &Congratulation::every_con_time);
    t.field("number", &Congratulation::number);
    t.field("heart_time_fen", &Congratulation::heart_time_fen);
    t.field("heart_time_miao", &Congratulation::heart_time_miao);
    t.op("PlayCongra", &Congratulation::PlayCongra);
}

}  // namespace dragon
