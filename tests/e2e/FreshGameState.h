#pragma once
// What one game run leaves process-wide and the next must not find: the local advert and
// analytics services and the dragon game's level flags. A fixture holds one between its save
// folder and its game, so they are fresh when the test starts and again once its game is gone.
#include "game/state/GameData.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"

namespace e2etest {

struct FreshGameState {
    FreshGameState() { reset(); }
    ~FreshGameState() { reset(); }
    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

    static void reset() {
        platform::Adverts::resetLocal();
        platform::Analytics::resetLocal();
        dragon::GameData::resetLevelFlags();
    }
};

}  // namespace e2etest
