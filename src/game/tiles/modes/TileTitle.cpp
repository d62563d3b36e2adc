/*
 * Reads each mode's best result from the saved preferences and writes it on the title, then sends
 * the player's choice of mode through one shared exit. That exit accepts a single choice, refuses
 * while the grid settings are unusable, and leaves through the fader if one is wired or loads the
 * scene directly.
 */
#include "game/tiles/modes/TileTitle.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/ScreenFader.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix {

std::string TileTitle::FloorsBest() {
    // A missing record reads as 0, and zero or less gives "NEW"; a stored 7 gives "BEST FLOOR 7".
    const int best = platform::PlayerPrefs::GetInt("Highscore", 0);
    return best > 0 ? "BEST FLOOR " + std::to_string(best) : "NEW";
}

std::string TileTitle::EndlessBest() {
    const int best = platform::PlayerPrefs::GetInt("EndlessBest", 0);
    return best > 0 ? "BEST " + std::to_string(best) + " ROWS" : "NEW";
}

std::string TileTitle::BoardsBest() {
    const int best = platform::PlayerPrefs::GetInt("BoardBest", 0);
    return best > 0 ? "BEST LEVEL " + std::to_string(best) : "NEW";
}

void TileTitle::Start() {
    // The flips are static and would outlast the mode that set them, so they are cleared here
    // before another mode can start.
    BrixCharacterController::flipVerticalInput = false;
    BrixCharacterController::flipHorizontalInput = false;
    // The fader runs on scaled time, so a time scale left at 0 by a pause would hold its fade
    // still and the next scene would not load.
    engine::Time::setTimeScale(1);
    if (engine::Text* t = floorsBestText.get()) t->setText(FloorsBest());
    if (engine::Text* t = endlessBestText.get()) t->setText(EndlessBest());
    if (engine::Text* t = boardsBestText.get()) t->setText(BoardsBest());
}

void TileTitle::go(const std::string& scene) {
    // One choice per visit: a second tap during the fade would start a second load.
    if (leaving_) return;
    // Every mode lays its floors from the grid settings: without usable ones the title stays.
    if (!PatternSettings::usable()) {
        engine::Log::error("TileTitle: {}; no mode can start", PatternSettings::problem);
        return;
    }
    // Set only after the settings check, so a refused tap does not lock the title and the player
    // can try again.
    leaving_ = true;
    if (ScreenFader* fader = screenFader.get())
        fader->EndScene(scene);
    else
        engine().loadScene(scene);
}

void TileTitle::PlayFloors() { go(floorsScene); }
void TileTitle::PlayEndless() { go(endlessScene); }
void TileTitle::PlayBoards() { go(boardsScene); }

ENGINE_REGISTER(TileTitle, "TileTitle") {
    t.field("screenFader", &TileTitle::screenFader);
    t.field("floorsBestText", &TileTitle::floorsBestText);
    t.field("endlessBestText", &TileTitle::endlessBestText);
    t.field("boardsBestText", &TileTitle::boardsBestText);
    t.field("floorsScene", &TileTitle::floorsScene);
    t.field("endlessScene", &TileTitle::endlessScene);
    t.field("boardsScene", &TileTitle::boardsScene);
    t.op("PlayFloors", &TileTitle::PlayFloors);
    t.op("PlayEndless", &TileTitle::PlayEndless);
    t.op("PlayBoards", &TileTitle::PlayBoards);
}

}  // namespace Brix
