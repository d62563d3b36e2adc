/*
 * Plays a level by itself: each step() reads the dragon, monsters, weapons and ground from the
 * running engine and answers with stick and button input, as a player would. It first lets go of
 * finished presses, then clicks the start button, and from then on takes the first case that
 * applies: fighting a boss at a gate, backing off when stuck, acting on the ground, or steering a
 * flight. Several cases return early so that a later one cannot overwrite their stick. The
 * counters for jumps, breath, sticking and gliding carry over between steps and count steps, not
 * seconds, so step() belongs once in each frame.
 */
#include "AutopilotBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/dragon/DragoMoveInput.h"
#include "game/level/GameController.h"
#include "game/level/GameUIController.h"
#include "game/level/PlayerController.h"
#include "game/monsters/MonsterControl.h"
#include "game/state/GameData.h"

namespace e2etest {

using engine::Vector2;
using engine::Vector3;

namespace {
// These also index released_, and the release loop in step() covers 0 to 2, so a fourth button
// needs that bound raised as well.
constexpr int kFire = 0, kJump = 1, kGlide = 2;  // pad buttons of actions 1, 2, 3
constexpr const char* kStartButton = "LevelUI/Canvas/PointPanel/StartButton";

// Layer 0 plus the named layers that exist. An unknown name gives a negative index, which must not
// be used as a shift.
uint32_t groundMask() {
    uint32_t m = 1u << 0;
    for (const char* name : {"Ground", "Barrier"})
        if (const int l = engine::Layers::nameToLayer(name); l >= 0) m |= 1u << l;
    return m;
}
}  // namespace

engine::GameObject* AutopilotBot::dragon() const { return engine_.findWithTag("Player"); }

// Without a dragon this is the origin, which a caller cannot tell from a dragon standing there.
Vector3 AutopilotBot::dragonPosition() const {
    engine::GameObject* d = dragon();
    return d ? d->transform().position() : Vector3(0);
}

bool AutopilotBot::won() const {
    auto* controller = dragon::GameController::Instance();
    return dragon::GameData::GameEnd && controller && controller->UIControl &&
           controller->UIControl->WinPanel && controller->UIControl->WinPanel->activeSelf();
}

// Before the start click a missing dragon is no loss. Afterwards an ended game counts as lost
// unless the win panel is showing.
bool AutopilotBot::lost() const { return started_ && (!dragon() || (dragon::GameData::GameEnd && !won())); }

// The ray starts 1.5 above the point, so ground slightly higher than the point is found too; depth
// still counts from the point itself. With depth 2.5 the ray is 4.0 long and ends 2.5 below it.
bool AutopilotBot::safeGroundBelow(const Vector3& point, float depth) const {
    engine::RaycastHit hit;
    const Vector3 from = point + Vector3(0, 1.5f, 0);
    if (!engine::Physics::raycast(from, Vector3(0, -1, 0), hit, depth + 1.5f, groundMask(),
                                  engine::QueryTriggers::Ignore))
        return false;
    // The first surface hit decides: a deadly one hides any good ground beneath it.
    return hit.gameObject && !hit.gameObject->compareTag("DeadGrid") &&
           !hit.gameObject->compareTag("DungeonWeapon");
}

// Two heights, so that a low step is caught by the ray at 0.25 and an obstacle starting above it
// by the one at 0.9.
bool AutopilotBot::blockedAhead(const Vector3& at, float reach) const {
    for (float h : {0.25f, 0.9f}) {
        engine::RaycastHit hit;
        if (engine::Physics::raycast(at + Vector3(0, h, 0), Vector3(1, 0, 0), hit, reach, groundMask(),
                                     engine::QueryTriggers::Ignore))
            return true;
    }
    return false;
}

// Returns the first match in the engine's order, not the nearest. The window begins 0.3 behind the
// dragon, so a monster it is just passing still counts.
engine::GameObject* AutopilotBot::monsterAhead(const Vector3& at, float reach) const {
    for (engine::GameObject* m : engine_.findAllWithTag("Monster")) {
        auto* control = m->getComponent<dragon::MonsterControl>();
        if (control && control->isDying()) continue;
        const Vector3 p = m->transform().position();
        if (p.x > at.x - 0.3f && p.x < at.x + reach && std::abs(p.y - at.y) < 3.0f &&
            std::abs(p.z - at.z) < 2.0f)
            return m;
    }
    return nullptr;
}

bool AutopilotBot::weaponAhead(const Vector3& at, float reach) const {
    for (engine::GameObject* w : engine_.findAllWithTag("DungeonWeapon")) {
        const Vector3 p = w->transform().position();
        if (p.x > at.x && p.x < at.x + reach && std::abs(p.y - at.y) < 2.0f) return true;
    }
    return false;
}

// The pickup must lie more than 0.5 lower and have safe ground within 0.5 beneath it, since step()
// gives up a glide to drop there.
bool AutopilotBot::fireBelowAhead(const Vector3& at, float reach) const {
    for (engine::GameObject* f : engine_.findAllWithTag("FireAttack")) {
        if (!f->activeInHierarchy()) continue;
        const Vector3 p = f->transform().position();
        if (p.x > at.x && p.x < at.x + reach && p.y < at.y - 0.5f && safeGroundBelow(p, 0.5f)) return true;
    }
    return false;
}

bool AutopilotBot::gateAhead(const Vector3& at, float reach) const {
    const int barrier = engine::Layers::nameToLayer("Barrier");
    if (barrier < 0) return false;
    engine::RaycastHit hit;
    return engine::Physics::raycast(at + Vector3(0, 0.9f, 0), Vector3(1, 0, 0), hit, reach, 1u << barrier,
                                    engine::QueryTriggers::Ignore);
}

// The window reaches 1.0 ahead of the dragon as well, so a boss that overlaps it or has slightly
// passed it is not lost.
engine::GameObject* AutopilotBot::monsterBehind(const Vector3& at, float reach) const {
    for (engine::GameObject* m : engine_.findAllWithTag("Monster")) {
        auto* control = m->getComponent<dragon::MonsterControl>();
        if (control && control->isDying()) continue;
        const Vector3 p = m->transform().position();
        if (p.x < at.x + 1.0f && p.x > at.x - reach && std::abs(p.y - at.y) < 4.0f) return m;
    }
    return nullptr;
}

void AutopilotBot::fightBehind(const Vector3& at, engine::GameObject& boss, bool grounded) {
    auto& source = engine_.system<engine::InputSystem>().source();
    auto* controller = dragon::GameController::Instance();
    const float dx = boss.transform().position().x - at.x;
    // Face the boss; stand off a little while breathing, close in to jump onto it.
    const bool breathe = controller && controller->AttackNumber > 0;
    const float want = breathe ? -3.0f : -1.2f;
    // dx is negative while the boss is to the left. With breath left, dx -5 is beyond -3 and moves
    // left towards it, dx -2 is past -2.4 and moves right, and dx -2.8 lies between and only leans
    // left at 0.2 to face it.
    source.setStick(Vector2(dx < want          ? -1.0f
                            : dx > want + 0.6f ? 1.0f
                                               : (dx < 0 ? -0.2f : 0.2f),
                            std::clamp(-at.z * 0.8f, -0.6f, 0.6f)));
    if (gliding_) {
        hold(kGlide, false);
        gliding_ = false;
    }
    if (!grounded || framesSinceJump_ <= 8) return;
    jumpsThisFlight_ = 0;
    if (breathe && dx > -5.0f && fireWait_ == 0) {
        press(kFire);
        fireWait_ = 100;
        lastAction_ = "fire back at " + boss.name();
    } else if (!breathe && dx > -2.6f) {
        press(kJump);
        jumpsThisFlight_ = 1;
        framesSinceJump_ = 0;
        lastAction_ = "jump onto " + boss.name();
    }
}

// Tells whether a jump of the given rise would bring the dragon's head up to a hanging weapon.
// From height 0 with rise 2, undersides between 1.4 and 3.4 count; lower ones are not overhead and
// higher ones are out of reach.
bool AutopilotBot::weaponOverhead(const Vector3& at, float reach, float rise) const {
    constexpr float kDragonHeight = 1.4f;
    for (engine::GameObject* w : engine_.findAllWithTag("DungeonWeapon")) {
        auto* box = w->getComponent<engine::Collider>();
        if (!box) continue;
        const Vector3 p = w->transform().position();
        const float bottom = box->bounds().min().y;
        if (p.x > at.x - 1.0f && p.x < at.x + reach && bottom > at.y + kDragonHeight &&
            bottom < at.y + rise + kDragonHeight)
            return true;
    }
    return false;
}

// The button stays down until the second step() after this one, whose countdown takes 2 to 1 to 0
// and lets go.
void AutopilotBot::press(int button) {
    engine_.system<engine::InputSystem>().source().setDeviceButton(button, true);
    released_[button] = 2;
}

// Clearing the countdown keeps an earlier press() from releasing a button that is now held; it
// stays down until hold() is called with false.
void AutopilotBot::hold(int button, bool on) {
    engine_.system<engine::InputSystem>().source().setDeviceButton(button, on);
    released_[button] = 0;
}

void AutopilotBot::step() {
    ++frame_;
    if (trace_ && frame_ % 30 == 0) {
        const Vector3 p = dragonPosition();
        auto* level = dragon::GameController::Instance();
        std::fprintf(stderr, "autopilot %5.1f s  (%6.2f, %5.2f, %5.2f)  health %3d  fire %d  %s\n",
                     frame_ / 60.0f, p.x, p.y, p.z, level ? level->CurrentBlood : -1,
                     level ? level->AttackNumber : -1, lastAction_.c_str());
    }
    auto& source = engine_.system<engine::InputSystem>().source();
    // Runs before any decision, so a press made in this step keeps its full count of 2.
    for (int b = 0; b < 3; ++b)
        if (released_[b] > 0 && --released_[b] == 0) source.setDeviceButton(b, false);

    if (!started_) {
        if (engine::GameObject* start = engine_.find(kStartButton); start && start->activeInHierarchy()) {
            engine_.system<engine::UiSystem>().click(kStartButton);
            started_ = true;
            lastAction_ = "start";
        }
        // The step that clicks start also ends here; play begins with the next one.
        return;
    }
    engine::GameObject* d = dragon();
    auto* controller = dragon::GameController::Instance();
    if (!d || !controller || dragon::GameData::GameEnd || dragon::GameData::PlayerDead) {
        source.setStick(Vector2(0));
        return;
    }
    const Vector3 p = d->transform().position();
    auto* body = d->getComponent<engine::Rigidbody>();
    const float vy = body ? body->velocity().y : 0;
    auto* contacts = d->getComponent<dragon::PlayerController>();
    const bool grounded = contacts && contacts->IsGround();
    ++framesSinceJump_;

    // Held by a gate with the boss behind: turn and fight it.
    if (fireWait_ > 0 && backOff_ == 0) --fireWait_;
    // Needs a gate within 6 and a monster within 18 behind. Stuck counting is reset because
    // holding position in this fight is not being stuck, and the return keeps the run to the right
    // from replacing the fight's stick.
    if (engine::GameObject* boss = gateAhead(p, 6.0f) ? monsterBehind(p, 18.0f) : nullptr) {
        backOff_ = 0;
        stuckFrames_ = 0;
        fightBehind(p, *boss, grounded);
        return;
    }

    // Stuck against something for a second: back off a little, then jump at it from further away.
    if (p.x > bestX_ + 0.1f) {
        // Progress means passing the furthest x by more than 0.1, so jittering against a wall
        // still counts as stuck.
        bestX_ = p.x;
        stuckFrames_ = 0;
    } else if (++stuckFrames_ > 60 && backOff_ == 0) {
        backOff_ = 24;
        stuckFrames_ = 0;
        lastAction_ = "back off";
    }
    if (backOff_ > 0) {
        --backOff_;
        source.setStick(Vector2(-1, 0));
        if (gliding_) {
            hold(kGlide, false);
            gliding_ = false;
        }
        if (backOff_ == 0) {
            // Measures progress from the place backed off to; against the old furthest x,
            // regaining the lost ground would count as being stuck again.
            bestX_ = p.x;
            press(kJump);
            jumpsThisFlight_ = 1;
            framesSinceJump_ = 0;
            lastAction_ = "jump after backing off";
        }
        return;
    }

    // Run right, drifting back to the middle of the lane.
    source.setStick(Vector2(1, std::clamp(-p.z * 0.8f, -0.6f, 0.6f)));

    engine::GameObject* monster = monsterAhead(p, 5.0f);
    if (monster && controller->AttackNumber > 0 && grounded && fireWait_ == 0) {
        press(kFire);
        fireWait_ = 100;  // a breath lasts 1.5 s; a new press starts the next one
        lastAction_ = "fire at " + monster->name();
    }

    // For 8 steps after a jump a ground contact is not taken as a landing, so jumpsThisFlight_ is
    // not cleared during take-off.
    if (grounded && framesSinceJump_ > 8) {
        if (gliding_) {
            hold(kGlide, false);
            gliding_ = false;
        }
        jumpsThisFlight_ = 0;
        // Looks 1.2 ahead and 2.5 down: a lower drop onto safe ground is simply walked off, while
        // deadly ground counts as a gap.
        const bool gap = !safeGroundBelow(p + Vector3(1.2f, 0, 0), 2.5f);
        const bool wall = blockedAhead(p, 1.1f);
        const bool spikes = weaponAhead(p, 1.8f);
        // Over a monster with no breath left, and over a boss come close, which a breath only
        // wears down: its touch on the ground hurts and throws the dragon back, one from above
        // lands on it.
        bool foe = false;
        if (monster) {
            auto* control = monster->getComponent<dragon::MonsterControl>();
            const bool outlivesBreath = control && control->BreathDamage > 0;
            const float dx = monster->transform().position().x - p.x;
            // With breath left, an ordinary monster is left to the fire, and one with BreathDamage
            // above 0 is jumped at under 2.0: at 2.5 the dragon keeps running, at 1.9 it jumps.
            // Without breath the jump comes at under 3.2.
            foe = dx < 3.2f && (controller->AttackNumber == 0 || (outlivesBreath && dx < 2.0f));
        }
        if (gap || wall || spikes || foe) {
            press(kJump);
            jumpsThisFlight_ = 1;
            framesSinceJump_ = 0;
            lastAction_ = gap      ? "jump a gap"
                          : wall   ? "jump a step"
                          : spikes ? "jump spikes"
                                   : "jump a monster";
        }
        return;
    }
    if (grounded) return;
    // In the air: a second jump near the top when there is no safe landing close ahead or a wall
    // still stands in the way, then a glide while no ground is under us.
    const bool landingSafe =
        safeGroundBelow(p + Vector3(1.5f, 0, 0), 3.0f) && safeGroundBelow(p + Vector3(2.5f, 0, 0), 3.0f);
    // A second jump over a monster only when the first will not clear its top.
    bool overFoe = false;
    if (engine::GameObject* m = monsterAhead(p, 2.6f))
        if (auto* body = m->getComponent<engine::Collider>()) overFoe = p.y < body->bounds().max().y + 0.3f;
    // The second jump's impulse on the speed we have now decides how high it carries.
    const float jumpVy = vy + 10.0f / 1.5f;
    // Height gained is v squared over 2g. At vy 0 the new speed is about 6.67 and the rise about
    // 2.27; at vy -3 it is only about 0.69, and a fall faster than the impulse gives 0.
    const float rise = jumpVy > 0 ? jumpVy * jumpVy / (2 * 9.81f) : 0;
    // The count must be exactly 1, so walking off an edge, which leaves it at 0, earns no second
    // jump, and a third cannot follow.
    if (jumpsThisFlight_ == 1 && vy < 1.5f && framesSinceJump_ > 10 && !weaponOverhead(p, 3.0f, rise) &&
        (!landingSafe || blockedAhead(p, 1.2f) || overFoe)) {
        press(kJump);
        jumpsThisFlight_ = 2;
        framesSinceJump_ = 0;
        lastAction_ = "double jump";
        return;
    }
    // A fire pickup on the ground just ahead: drop onto it rather than glide over it, breaths beat
    // jumps against what guards the way on.
    const bool wantGlide =
        jumpsThisFlight_ >= 1 && vy < 0 && !safeGroundBelow(p, 1.2f) && !fireBelowAhead(p, 4.0f);
    // The button changes only when the wish does. The glide ends in the air once safe ground is
    // within 1.2, or on landing in the grounded branch above.
    if (wantGlide != gliding_) {
        hold(kGlide, wantGlide);
        gliding_ = wantGlide;
        if (wantGlide) lastAction_ = "glide";
    }
}

}  // namespace e2etest
