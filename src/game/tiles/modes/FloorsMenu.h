#pragma once
// The screens of the floors mode: the title that drops in and flies off, the main menu's overlay,
// buttons and best floor, the settings menu, the HUD (floor number, hearts) and the game-over menu
// with the floor reached and the best floor. The mode owns it, says what happened, and registers
// its fields under the names its scene data uses.
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Brix {

class FloorsMenu {
public:
    engine::Handle<engine::GameObject> gameTitle;
    engine::Handle<engine::Image> mainMenuOverlay;
    engine::Handle<engine::GameObject> settingsButton, tapToStartButton;
    engine::Handle<engine::Text> textBestFloorMainMenu;
    engine::Handle<engine::GameObject> textFloor, hearts;
    std::vector<engine::Handle<engine::Image>> individualHearts;
    engine::Handle<engine::Text> floorText;
    engine::Handle<engine::GameObject> gameOverMenu, gameSettingsMenu;
    engine::Handle<engine::Text> textCurrentFloor, textBestFloor;
    engine::Handle<engine::Text> debugText;

    /// The title drops in over the loading.
    void dropTitle();
    /// The title flies up and the overlay fades away: the first floor shows under the menu.
    void showMainMenu();
    /// The title flies off; the menu's buttons and best floor give way to the HUD.
    void showHud();
    void showFloor(int floor);
    void showBestOnMainMenu(int best);
    void showDebug(std::string_view text);
    /// The heart of the life just lost goes out (lives 2 and 1 are hearts 2 and 1).
    void loseHeart(int currentLives);
    /// Every heart goes out and the game-over menu slides in over a darkened screen.
    void showGameOver(int floor, int best);
    bool gameOverShown() const { return gameOverShown_; }
    void showSettings();
    void hideSettings();
    void HideOverlay();

private:
    void tweenOverlayAlpha(float alpha, float duration, bool hideWhenDone);
    void darkenOverlay();

    bool gameOverShown_ = false;  // the menu slid in (it is moved, not hidden)
};

}  // namespace Brix
