/*
 * Keeps a health bar over a monster by carrying the monster's position through two cameras: the
 * main camera turns it into a screen point, and the UI camera turns that into a point in the UI's
 * space. setUnitExist switches the following on, and each physics step repeats it. SetProgress
 * fills the bar; on death SetProgressDied starts a timer that empties it and then deactivates the
 * object.
 */
#include "game/level/BloodSlideFollow.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/ProgressBar.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon {

// Fills only empty handles, so cameras that are already set stay. Start and setUnitExist both call
// it, which gives a camera missing at Start a second chance.
void BloodSlideFollow::findCameras() {
    if (!uiCamera)
        if (auto* controller = GameController::Instance()) uiCamera = controller->UICameraSet;
    if (!mainCamera) mainCamera = engine::Camera::main();
}

void BloodSlideFollow::Start() {
    findCameras();
    if (keepClearOfPlayer)
        if (auto* go = engine::GameObject::findWithTag("Player")) player_ = &go->transform();
}

// Dereferences both cameras, so the caller must check them first, as place() does.
bool BloodSlideFollow::coversPlayer(const engine::Vector3& barAt) const {
    // The dragon's root is at its feet; its body stands about a unit above, near 60 units of the
    // UI wide and 70 high at the level camera's distance.
    constexpr float kHalfWidth = 48 + 60, kBelowFeet = -10, kAboveFeet = 80;
    auto* p = player_.get();
    if (!p) return false;
    const engine::Vector3 feet = uiCamera->screenToWorldPoint(mainCamera->worldToScreenPoint(p->position()));
    const float up = barAt.y - feet.y;
    return std::abs(barAt.x - feet.x) < kHalfWidth && up > kBelowFeet && up < kAboveFeet;
}

void BloodSlideFollow::FixedUpdate() {
    if (GameData::GameEnd) gameObject().setActive(false);
    if (unitExist && unit) place();
}

void BloodSlideFollow::place() {
    auto* world = mainCamera.get();
    auto* ui = uiCamera.get();
    auto* monster = unit.get();
    if (!world || !ui || !monster) return;
    screenPos = world->worldToScreenPoint(monster->position());
    screenPos2 = ui->screenToWorldPoint(screenPos);
    if (setPoint) {
        const engine::Vector3 over(screenPos2.x + setVec.x, screenPos2.y + setVec.y, 0);
        // Mirrors the vertical offset: with the monster at 200 and setVec.y at 50, the bar goes
        // from 250 to 150.
        screenPos2 = coversPlayer(over) ? engine::Vector3(over.x, screenPos2.y - setVec.y, 0) : over;
    }
    screenPos2.z = 0;
    transform().setPosition(screenPos2);
}

void BloodSlideFollow::setUnitExist(bool set) {
    unitExist = set;
    if (!set) return;
    findCameras();
    if (unit) place();
}

void BloodSlideFollow::SetProgress(int current, int bloodMax) {
    if (bloodMax == 0) return;  // a monster without health has no bar to fill
    if (auto* bar = sliderSet.get())
        bar->setValue(static_cast<float>(current) / static_cast<float>(bloodMax));
}

void BloodSlideFollow::SetProgressDied() {
    // A second call must not start the repeating timer again.
    if (draining_) return;
    draining_ = true;
    auto* bar = sliderSet.get();
    valueSet = bar ? bar->value() : 0;
    invokeRepeating("SetProgressValue", 0, kDrainPeriod);
}

void BloodSlideFollow::SetProgressValue() {
    // A full bar takes ten ticks of 0.1, one every 0.02 seconds; without a bar valueSet starts at
    // 0 and the first tick already ends the drain.
    valueSet -= kDrainStep;
    auto* bar = sliderSet.get();
    if (bar) bar->setValue(valueSet);
    // The bar stops at zero; nothing is left to drain after that.
    if (valueSet <= 1e-4f) {
        if (bar) bar->setValue(0);
        cancelInvoke("SetProgressValue");
        invoke("HideProgress", kHideDelay);
    }
}

void BloodSlideFollow::HideProgress() { gameObject().setActive(false); }

ENGINE_REGISTER(BloodSlideFollow, "BloodSlideFollow") {
    using B = BloodSlideFollow;
    t.field("unit", &B::unit);
    t.field("unitExist", &B::unitExist);
    t.field("uiCamera", &B::uiCamera);
    t.field("mainCamera", &B::mainCamera);
    t.field("setPoint", &B::setPoint);
    t.field("keepClearOfPlayer", &B::keepClearOfPlayer);
    t.field("setVec", &B::setVec);
    t.field("sliderSet", &B::sliderSet);
    t.field("valueSet", &B::valueSet);
    t.op("setUnitExist", &B::setUnitExist);
    t.op("SetProgress", &B::SetProgress);
    t.op("SetProgressDied", &B::SetProgressDied);
    // The timers name this op and HideProgress by string, so both names must stay equal to those
    // passed to invokeRepeating, cancelInvoke and invoke.
    t.op("SetProgressValue", &B::SetProgressValue);
    t.op("HideProgress", &B::HideProgress);
}

}  // namespace dragon
