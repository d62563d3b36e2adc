/*
 * Steps through the hint cards as a small state machine driven by Update. A press advances
 * CurrentStep and calls the matching Hide method, which closes the card, sets IsInInvoke and
 * schedules the next Show method. That Show method clears IsInInvoke, so presses made between two
 * cards are ignored.
 */
#include "game/level/GuideControl.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/render/Camera.h"

namespace dragon {
namespace {
void show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}
}  // namespace

void GuideControl::setDepth(float depth) {
    if (auto* camera = UICameraSet.get()) camera->depth = depth;
}

void GuideControl::Start() {
    // The camera starts at depth 4 and moves to 101 when the enemy card appears, where it stays
    // for the remaining cards.
    setDepth(kFirstCardDepth);
    show(GuideStart, true);
    CurrentStep = 0;
    IsInInvoke = false;
}

void GuideControl::Update() {
    // A paused level stands still, hints included.
    if (IsInInvoke || engine::Time::timeScale() == 0) return;
    const engine::InputDevice& device = engine::InputManager::activeDevice();
    // The stick or one of three action buttons closes a card. The check is for a new press, so a
    // control held down from before does not count.
    if (!device.leftStick().wasPressed() && !device.action1().wasPressed() &&
        !device.action2().wasPressed() && !device.action3().wasPressed())
        return;
    // CurrentStep names the card now on screen, and it moves on before the card is hidden. A press
    // at step 1, for example, stores 2, hides the enemy card and brings up the jump card three
    // seconds later.
    switch (CurrentStep) {
        case 0:
            CurrentStep = 1;
            HideStartPoint();
            break;
        case 1:
            CurrentStep = 2;
            HideGuideEnemy();
            break;
        case 2:
            CurrentStep = 3;
            HideGuideJump();
            break;
        default:
            // The glide card is the last, so nothing is scheduled and the step stays at 3. Later
            // presses only hide a card that is already hidden.
            HideGuideGlide();
            break;
    }
}

void GuideControl::HideStartPoint() {
    show(GuideStart, false);
    IsInInvoke = true;
    invoke("ShowGuideEnemy", kPauseSeconds);
}

void GuideControl::HideGuideEnemy() {
    show(GuideEnemy, false);
    IsInInvoke = true;
    invoke("ShowGuideJump", kPauseSeconds);
}

void GuideControl::HideGuideJump() {
    IsInInvoke = true;
    show(GuideJump, false);
    invoke("ShowGuideGlide", kPauseSeconds);
}

void GuideControl::HideGuideGlide() { show(GuideGlide, false); }

void GuideControl::ShowGuideEnemy() {
    IsInInvoke = false;
    setDepth(kLaterCardsDepth);
    show(GuideEnemy, true);
}

void GuideControl::ShowGuideJump() {
    IsInInvoke = false;
    show(GuideJump, true);
}

void GuideControl::ShowGuideGlide() {
    IsInInvoke = false;
    show(GuideGlide, true);
}

ENGINE_REGISTER(GuideControl, "GuideControl") {
    using G = GuideControl;
    t.field("UICameraSet", &G::UICameraSet);
    t.field("GuideStart", &G::GuideStart);
    t.field("GuideEnemy", &G::GuideEnemy);
    t.field("GuideJump", &G::GuideJump);
    t.field("GuideGlide", &G::GuideGlide);
    t.field("CurrentStep", &G::CurrentStep);
    t.field("IsInInvoke", &G::IsInInvoke);
    t.op("HideStartPoint", &G::HideStartPoint);
    t.op("HideGuideEnemy", &G::HideGuideEnemy);
    t.op("HideGuideJump", &G::HideGuideJump);
    t.op("HideGuideGlide", &G::HideGuideGlide);
    t.op("ShowGuideEnemy", &G::ShowGuideEnemy);
    t.op("ShowGuideJump", &G::ShowGuideJump);
    t.op("ShowGuideGlide", &G::ShowGuideGlide);
}

}  // namespace dragon
