/*
 * Plays the mode's screens with tweens and plain on/off switches, one method for each thing that
 * happens. Widgets are reached through handles that are tested first, so a scene without one skips
 * that part and the rest still runs. Overlay fades go through tweenOverlayAlpha, which cancels the
 * fade before it: darkenOverlay brings the overlay up behind the settings and game-over menus,
 * while showMainMenu and hideSettings fade it out and then switch it off.
 */
#include "game/tiles/modes/FloorsMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Brix {
namespace {

using engine::Tween;

// The elastic curves take their swing as a multiple of the change and their period as a share of
// the duration; the designer's values are in the title's own units and in seconds.
Tween& elastic(Tween& t, float change, float amplitude, float period, float duration) {
    // A move from 500 to 0 with amplitude 20 gives a swing of 20 / 500 = 0.04. A move of no length
    // would divide by zero, so it takes 1.
    const float swing = std::fabs(change) > 0 ? amplitude / std::fabs(change) : 1;
    // A period of 0.625 s in a 2 s tween is 0.3125 of it; a zero duration gives 0 instead of a
    // division by zero.
    return t.setElastic(swing, duration > 0 ? period / duration : 0);
}

}  // namespace

void FloorsMenu::dropTitle() {
    if (engine::GameObject* title = gameTitle.get()) {
        // Read before the tween starts, since the change given to elastic is the target 0 minus
        // this height.
        const float from = title->transform().localPosition().y;
        elastic(engine::Tweens::localMoveY(title, 0, 2).setEase(engine::Ease::OutElastic), -from, 20, 0.625f,
                2);
    }
}

void FloorsMenu::showMainMenu() {
    // The title stops at 250, and showHud later takes it on to 500 from whatever height it has
    // then.
    if (engine::GameObject* title = gameTitle.get())
        engine::Tweens::localMoveY(title, 250, 0.65f)
            .setDelay(0.125f)
            .setEase(engine::Ease::InBack)
            .setOvershoot(2);
    tweenOverlayAlpha(0, 1, true);
}

void FloorsMenu::showHud() {
    if (engine::GameObject* title = gameTitle.get()) {
        const float from = title->transform().localPosition().y;
        elastic(engine::Tweens::localMoveY(title, 500, 0.5f).setEase(engine::Ease::InElastic), 500 - from, 20,
                0.625f, 0.5f);
    }
    if (auto* g = tapToStartButton.get()) g->setActive(false);
    if (auto* g = settingsButton.get()) g->setActive(false);
    if (auto* t = textBestFloorMainMenu.get()) t->gameObject().setActive(false);
    if (auto* g = textFloor.get()) g->setActive(true);
    if (auto* g = hearts.get()) g->setActive(true);
}

void FloorsMenu::showFloor(int floor) {
    if (auto* t = floorText.get()) t->setText("FLOOR " + std::to_string(floor));
}

void FloorsMenu::showBestOnMainMenu(int best) {
    if (auto* t = textBestFloorMainMenu.get()) t->setText("BEST " + std::to_string(best));
}

void FloorsMenu::showDebug(std::string_view text) {
    if (auto* t = debugText.get()) t->setText(std::string(text));
}

void FloorsMenu::loseHeart(int currentLives) {
    // With 3 or more lives, or with 0, this is -1 and no heart changes; heart 0 is put out by
    // showGameOver.
    const int heart = currentLives == 2 ? 2 : currentLives == 1 ? 1 : -1;
    if (heart < 0 || heart >= static_cast<int>(individualHearts.size())) return;
    if (engine::Image* img = individualHearts[static_cast<size_t>(heart)].get()) img->setEnabled(false);
}

void FloorsMenu::showGameOver(int floor, int best) {
    for (size_t i = 0; i < std::min<size_t>(3, individualHearts.size()); ++i)
        if (engine::Image* img = individualHearts[i].get()) img->setEnabled(false);
    if (auto* t = textCurrentFloor.get()) t->setText(std::to_string(floor));
    if (auto* t = textBestFloor.get()) t->setText(std::to_string(best));
    if (engine::GameObject* menu = gameOverMenu.get())
        engine::Tweens::localMoveX(menu, 0, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    // Set even when there is no menu to slide, so gameOverShown answers for the event and not for
    // the widget.
    gameOverShown_ = true;
    darkenOverlay();
}

void FloorsMenu::showSettings() {
    if (engine::GameObject* menu = gameSettingsMenu.get())
        engine::Tweens::localMoveX(menu, 0, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    darkenOverlay();
    if (auto* g = gameTitle.get()) g->setActive(false);
    if (auto* g = tapToStartButton.get()) g->setActive(false);
}

void FloorsMenu::hideSettings() {
    if (engine::GameObject* menu = gameSettingsMenu.get())
        engine::Tweens::localMoveX(menu, -2000, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    // Undoes darkenOverlay: the overlay fades from its present alpha and is deactivated at the
    // end.
    tweenOverlayAlpha(0, 0.5f, true);
    if (auto* g = gameTitle.get()) g->setActive(true);
    if (auto* g = tapToStartButton.get()) g->setActive(true);
}

void FloorsMenu::HideOverlay() {
    if (engine::Image* overlay = mainMenuOverlay.get()) overlay->gameObject().setActive(false);
}

void FloorsMenu::darkenOverlay() {
    if (engine::Image* overlay = mainMenuOverlay.get()) {
        // Made transparent before it is activated, so that the alpha left by an earlier fade does
        // not flash up.
        overlay->setColor(engine::Color(0, 0, 0, 0));
        overlay->gameObject().setActive(true);
        tweenOverlayAlpha(0.5f, 0.5f, false);
    }
}

void FloorsMenu::tweenOverlayAlpha(float alpha, float duration, bool hideWhenDone) {
    engine::Image* overlay = mainMenuOverlay.get();
    if (!overlay) return;
    // Two fades on one overlay would both write its alpha, so the running one is cancelled before
    // the new one is made.
    engine::Tweens::cancel(overlay->gameObject());
    Tween& t = engine::Tweens::alphaTo(overlay, alpha, duration).setEase(engine::Ease::InOutExpo);
    if (hideWhenDone)
        t.onComplete([overlay = engine::Handle<engine::Image>(overlay)] {
            // The callback holds a handle and not the raw pointer, because the overlay may be
            // destroyed before the fade ends.
            if (engine::Image* o = overlay.get()) o->gameObject().setActive(false);
        });
}

}  // namespace Brix
