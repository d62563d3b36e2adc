/*
 * Copies the saved counts into the bar's labels. Start fills them all, then Update polls the
 * hearts and their countdown on a short timer. Coins and diamonds are not polled, so code that
 * changes them has to call showCoins, showDiamonds or initData afterwards.
 */
#include "game/menu/MenuTopBar.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/menu/CountdownText.h"
#include "game/menu/MainSceneControl.h"
#include "game/state/GameData.h"

namespace dragon {

void MenuTopBar::Start() { initData(); }

void MenuTopBar::Update() { SetHeartTime(); }

void MenuTopBar::initData() {
    numberHeart = 0;  // the next countdown update rewrites the hearts label
    MainSceneControl::setLabel(HeartNumber, GameData::GetHeart());
    showDiamonds();
    showCoins();
}

void MenuTopBar::showCoins() { MainSceneControl::setLabel(CoinNumber, GameData::GetCoins()); }

void MenuTopBar::showDiamonds() { MainSceneControl::setLabel(DiamondNumber, GameData::GetDiamonds()); }

void MenuTopBar::SetHeartTime() {
    timeSet += engine::Time::deltaTime();
    // Frame times add up to 0.2 seconds before anything is read, which spares the label a rewrite
    // every frame.
    if (timeSet < 0.2f) return;
    timeSet = 0;
    if (numberHeart != GameData::GetHeart()) {
        numberHeart = GameData::GetHeart();
        MainSceneControl::setLabel(HeartNumber, numberHeart);
        // The full text is written once, on the change to the maximum; later ticks skip this block
        // because numberHeart already matches.
        if (numberHeart == GameData::kMaxHearts) {
            MainSceneControl::setLabel(HeartTimeNumber, HeartsFullText);
            return;
        }
    }
    number = GameData::getSurplusTime();
    // Zero leaves the label as it stands, so the full text is not replaced by a countdown.
    if (number == 0) return;
    countdownHalves(number, heart_time_fen, heart_time_miao);
    // Halves of "04" and "30" show as "04:30".
    MainSceneControl::setLabel(HeartTimeNumber, heart_time_fen + ":" + heart_time_miao);
}

ENGINE_REGISTER(MenuTopBar, "MenuTopBar") {
    using M = MenuTopBar;
    t.field("HeartNumber", &M::HeartNumber);
    t.field("HeartTimeNumber", &M::HeartTimeNumber);
    t.field("DiamondNumber", &M::DiamondNumber);
    t.field("CoinNumber", &M::CoinNumber);
    t.field("HeartsFullText", &M::HeartsFullText);
    t.field("numberHeart", &M::numberHeart);
    t.field("timeSet", &M::timeSet);
    t.field("number", &M::number);
    t.field("heart_time_fen", &M::heart_time_fen);
    t.field("heart_time_miao", &M::heart_time_miao);

    t.op("initData", &M::initData);
}

}  // namespace dragon
