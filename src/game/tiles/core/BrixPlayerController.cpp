/*
 * Turns touches into single-cell steps for the motor. Start measures through the camera how the
 * world axes lie on the screen. Update reads the first touch, lets SwipeOrTap turn a finished one
 * into a step, stores it in horizontal and vertical, and calls AttemptMove once the character is
 * idle. While a step is still running, touchConsumed and currentTouchDragTime decide how long a
 * stored swipe stays valid.
 */
#include "game/tiles/core/BrixPlayerController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/GroundCollider.h"

namespace Brix {

using engine::Vector3;

void BrixPlayerController::Start() {
    if (engine::Camera* cam = engine::Camera::main()) {
        const Vector3 origin = cam->worldToScreenPoint(Vector3(0));
        const Vector3 up = origin - cam->worldToScreenPoint(Vector3(0, 0, -1));
        const Vector3 side = origin - cam->worldToScreenPoint(Vector3(1, 0, 0));
        // A camera looking straight along an axis gives no direction for it; keep the default.
        if (engine::math::sqrMagnitude(up) > 0) verticalVector = engine::math::normalized(up);
        if (engine::math::sqrMagnitude(side) > 0) horizontalVector = engine::math::normalized(side);
    }
    // Example: 2.5 percent of a screen 1920 pixels high gives 48 pixels.
    dragDistance = dragThreshold / 100.0f * static_cast<float>(engine::Screen::height());
    BrixCharacterController::Start();
}

void BrixPlayerController::Update() {
    if (isDead() || engine::Time::timeScale() <= 0 || !activate) return;

    if (GroundCollider* ground = parentGroundCollider.get();
        ground && ground->gameObject().compareTag("Goal")) {
        if (BrixManager* hub = BrixManager::instance())
            hub->EndLevel();
        else
            engine::Log::warning(
                "You need the BrixManager object in your scene to trigger the next level function!");
        // The check at the top of Update now stops the following frames, so the goal is reported
        // once, even when no hub was found.
        activate = false;
        return;
    }

    int h = 0, v = 0;
    if (engine::Input::touchCount() == 0) {
        if (!touchConsumed) {
            // With no finger down, the stored step is offered again each frame until its time runs
            // out. Once it is consumed, h and v stay 0, which clears the step for the discrete
            // styles but leaves a continuous direction as it was.
            h = horizontal;
            v = vertical;
            if (currentTouchDragTime > 0)
                currentTouchDragTime -= engine::Time::deltaTime();
            else
                touchConsumed = true;
        }
    } else {
        touchConsumed = false;
        currentTouchDragTime = touchDragTime;
        const engine::Touch touch = engine::Input::getTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                touchPositions.clear();
                touchPositions.push_back(touch.position);
                break;
            case engine::TouchPhase::Moved:
                touchPositions.push_back(touch.position);
                break;
            case engine::TouchPhase::Ended:
                SwipeOrTap(h, v);
                // Used up: a later touch whose beginning this controller did not see (it was inactive
                // or paused then) must not replay this one's swipe.
                touchPositions.clear();
                break;
            default:
                break;
        }
    }

    // Keeps the stored direction for this one pass and drops whatever the touch asked for in the
    // same frame.
    if (skipTurn) {
        skipTurn = false;
    } else if (movementStyle == MovementStyle::DISCRETE_JUMP ||
               movementStyle == MovementStyle::DISCRETE_WALK) {
        horizontal = h;
        vertical = v;
    } else {
        // Zero input changes nothing here, so a continuous character keeps its direction until a
        // new swipe.
        if (h != 0) {
            horizontal = h;
            vertical = 0;
        }
        if (v != 0) {
            horizontal = 0;
            vertical = v;
        }
    }

    if (!idle) return;
    if (horizontal != 0) {
        // Horizontal wins when both are set, because AttemptMove needs exactly one of them to be
        // non-zero.
        vertical = 0;
    } else if (vertical == 0) {
        // Snaps the character onto its tile once, on the first idle frame without a direction; the
        // next step arms it again.
        if (setIdlePosition) {
            if (engine::Transform* ground = transform().parent())
                transform().setPosition(ground->position() + Vector3(0, standHeight(), 0));
            setIdlePosition = false;
        }
        return;
    }
    AttemptMove();
    // Without this, the time left on a swipe could make a discrete character repeat the step.
    touchConsumed = true;
    setIdlePosition = true;
}

void BrixPlayerController::SwipeOrTap(int& h, int& v) const {
    bool swipe = false;
    // A touch whose start was not seen, or that never left its point, has no direction: a tap.
    if (touchPositions.size() >= 2) {
        const engine::Vector2 s = touchPositions.back() - touchPositions.front();
        const float m = std::sqrt(s.x * s.x + s.y * s.y);
        // With tapToMove off, any travel above zero counts as a swipe.
        if (m > 0 && (m > dragDistance || !tapToMove)) {
            swipe = true;
            const engine::Vector2 n = s / m;
            const float dh = n.x * horizontalVector.x + n.y * horizontalVector.y;
            const float dv = n.x * verticalVector.x + n.y * verticalVector.y;
            // The larger share decides, and a tie goes to vertical. Example with the default
            // vectors: a swipe of (30, 40) has length 50 and n = (0.6, 0.8), so dh = -0.6 and dv =
            // 0.8, which gives h = 0 and v = 1.
            if (std::fabs(dh) > std::fabs(dv)) {
                h = dh > 0 ? -1 : 1;
                v = 0;
            } else {
                h = 0;
                v = dv > 0 ? 1 : -1;
            }
        }
    }
    if (!swipe) {
        h = 0;
        // The flip below negates this again, so a tap ends as v = -1 whether or not the flag is
        // set.
        v = flipVerticalInput ? 1 : -1;
    }
    if (flipHorizontalInput) h = -h;
    if (flipVerticalInput) v = -v;
}

void BrixPlayerController::LifeLost(int currentLives) {
    if (isDead()) return;
    if (BrixManager* hub = BrixManager::instance()) hub->PlayerLifeLost(currentLives);
    BrixCharacterController::LifeLost(currentLives);
}

void BrixPlayerController::CharacterDead() {
    if (isDead()) return;
    // Reported before the base call, which marks the character dead; a repeated call then stops at
    // the check above.
    if (BrixManager* hub = BrixManager::instance()) hub->PlayerDead();
    BrixCharacterController::CharacterDead();
}

// Fields left out here are working state, such as dragDistance, which Start derives from
// dragThreshold. Start also overwrites the two registered vectors when the camera yields a
// direction.
ENGINE_REGISTER(BrixPlayerController, "BrixPlayerController") {
    t.base<BrixCharacterController>();
    t.field("tapToMove", &BrixPlayerController::tapToMove);
    t.field("dragThreshold", &BrixPlayerController::dragThreshold);
    t.field("touchDragTime", &BrixPlayerController::touchDragTime);
    t.field("verticalVector", &BrixPlayerController::verticalVector);
    t.field("horizontalVector", &BrixPlayerController::horizontalVector);
}

}  // namespace Brix
