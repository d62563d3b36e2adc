/*
 * Carries a grid character through a cycle of step and landing. AttemptMove works out start and
 * end in pattern space, casts for a barrier, claims the target ground through OccupyMoveToTile and
 * starts a routine; the routine moves the character over several frames and finishes in
 * CheckGround, which attaches it to the ground and sets idle again, or lets it fall. Occupancy is
 * the shared state: a ground's occupied flag is set before the move, the old one is cleared on the
 * way, and CharacterDead gives back what is still held. Damage runs beside this cycle and ends in
 * the same CharacterDead.
 */
#include "game/tiles/core/BrixCharacterController.h"

#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/EffectCue.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/IDriveableTile.h"
#include "game/tiles/core/ISmashable.h"
#include "game/tiles/core/ISwitchable.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/core/TimedDestroy.h"

namespace Brix {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kSmashDelay = 0.175f;
constexpr float kGroundProbe = 1.0f;
constexpr float kFallDepth = 50.0f;

/// The tile that owns a ground collider: the one it was linked to, or else the nearest tile above
/// the collider's object (a second collider, a floor of a trap that links none).
GameObject* tileOf(const GroundCollider* ground, const GameObject* hitObject) {
    if (ground && ground->levelTile) return ground->levelTile.get();
    const GameObject* from = ground ? &ground->gameObject() : hitObject;
    if (!from) return nullptr;
    if (auto* tile = from->getComponentInParent<LevelTiles>()) return &tile->gameObject();
    return nullptr;
}

Vector3 toWorld(const engine::Transform* space, const Vector3& p) {
    return space ? space->transformPoint(p) : p;
}

}  // namespace

float BrixCharacterController::cellSize() { return PatternSettings::tiledSize; }
float BrixCharacterController::standHeight() { return PatternSettings::playerYOffset; }

// boxCollider has to be found before CheckGround, which switches it off for its cast. jump is
// derived from movementStyle once, here, so changing the style later does not switch the jump arc
// on or off.
void BrixCharacterController::Start() {
    if (dead_) return;
    boxCollider = getComponent<engine::BoxCollider>();
    CheckGround();
    originalMoveTime = moveTime;
    jump = movementStyle == MovementStyle::DISCRETE_JUMP || movementStyle == MovementStyle::CONTINUOS_JUMP;
}

void BrixCharacterController::setOwnColliderEnabled(bool on) {
    if (auto* box = boxCollider.get()) box->setEnabled(on);
}

void BrixCharacterController::fireTrigger(const char* trigger) {
    if (auto* animator = myAnimator.get()) animator->setTrigger(trigger);
}

bool BrixCharacterController::animatorInState(const std::string& stateName) const {
    auto* animator = myAnimator.get();
    return animator && animator->getCurrentAnimatorStateInfo(0).isName(stateName);
}

// Either starts a routine and clears idle, or leaves a living character where it stood with idle
// untouched and the direction zeroed; callers tell the outcomes apart by idle. The direction is
// taken along the pattern's axes, not the world's.
void BrixCharacterController::AttemptMove() {
    if (dead_) return;
    engine::Transform& self = transform();
    engine::Transform* oldParent = self.parent();
    GroundCollider* standing = oldParent ? oldParent->gameObject().getComponent<GroundCollider>() : nullptr;
    GameObject* tile = standing ? tileOf(standing, nullptr) : nullptr;
    if (!tile) {
        // Without ground under it the character has no cell to step from.
        engine::Log::warning("'{}' cannot step: it stands on no tile's ground", gameObject().path());
        horizontal = vertical = 0;
        return;
    }
    parent = tile;
    engine::Transform* pattern = tile->transform().parent();
    // Moving under the pattern makes the step independent of the tile it leaves, while a moving
    // pattern still carries the character along.
    self.setParent(pattern, true);

    const float u = cellSize();
    // Starting from the tile rather than from the character keeps small position errors from
    // adding up over many steps; on a moving platform the character's own place counts. With cells
    // of 1, a standing height of 0.5 and a tile at (2, 0, 5), horizontal 1 gives start (2, 0.5, 5)
    // and end (3, 0.5, 5).
    const Vector3 start = onMovingPlatform ? self.localPosition()
                                           : tile->transform().localPosition() + Vector3(0, standHeight(), 0);
    const Vector3 end = start + u * Vector3(static_cast<float>(horizontal), 0, static_cast<float>(vertical));

    float yaw = 0;
    if (horizontal == 1)
        yaw = 90;
    else if (horizontal == -1)
        yaw = -90;
    else if (vertical == -1)
        yaw = -180;
    self.setLocalEulerAngles(Vector3(0, yaw, 0));

    setOwnColliderEnabled(false);
    engine::RaycastHit hit;
    const bool blocked =
        engine::Physics::linecast(toWorld(pattern, start + barrierOffset),
                                  toWorld(pattern, end + barrierOffset), hit, barrierLayerMask.value);
    // The barrier is tested first because OccupyMoveToTile marks the cell as taken; a blocked step
    // must not leave a claim behind.
    if (!blocked && OccupyMoveToTile(toWorld(pattern, end))) {
        idle = false;
        if (!onSlidingGround) {
            if (jump)
                fireTrigger("Jump");
            else if (!animatorInState(walkAnimationName))
                fireTrigger("Walk");
        }
        prevHorizontal = horizontal;
        prevVertical = vertical;
        onMovingPlatform = onSlidingGround = false;
        game::EffectCue::fire(gameObject(), jump ? "Jump" : "Step");
        const auto& clip = jump ? jumpSound : walkSound;
        if (auto* source = myAudioSource.get(); source && clip) {
            if (jump) {
                source->playOneShot(clip);
            } else {
                source->setClip(clip);
                source->setLoop(true);
                source->play();
            }
        }
        startRoutine(SmoothMovement(start, end));
    } else if (blocked && canSmash && hit.gameObject && hit.gameObject->compareTag("Smashable")) {
        idle = false;
        // The smashable tile is expected two levels above the object that was hit; with fewer
        // levels potTile is null and the warning follows.
        engine::Transform* potTile = hit.gameObject->transform().parent();
        potTile = potTile ? potTile->parent() : nullptr;
        if (ISmashable* pot = potTile ? potTile->gameObject().getComponent<ISmashable>() : nullptr)
            pot->Smash(kSmashDelay);
        else
            engine::Log::warning("'{}' is tagged Smashable but its tile cannot be smashed",
                                 hit.gameObject->path());
        horizontal = vertical = 0;
        fireTrigger("Jump");
        if (auto* animator = myAnimator.get()) animator->speed = 2;
        if (auto* source = myAudioSource.get(); source && jumpSound) source->playOneShot(jumpSound);
        startRoutine(SmashMovement(start, end));
    } else {
        // The old parent has to come back: the next AttemptMove finds its cell through the
        // parent's GroundCollider.
        self.setParent(oldParent, true);
        horizontal = vertical = 0;
        fireTrigger("Idle");
        placeOnParentTile();
    }
    setOwnColliderEnabled(true);
}

void BrixCharacterController::placeOnParentTile() {
    if (GameObject* tile = parent.get())
        transform().setPosition(tile->transform().position() + Vector3(0, standHeight(), 0));
}

// t is the share of the step done. It starts with the current frame's share, so with 0.1 s frames
// and a moveTime of 0.4 the character is placed at about 0.25, 0.5 and 0.75 before the landing
// code runs.
engine::Routine BrixCharacterController::SmoothMovement(Vector3 start, Vector3 end) {
    const Vector3 d = end - start;
    engine::Transform& self = transform();
    float t = engine::Time::deltaTime() / moveTime;
    while (t < 1) {
        if (jump) {
            // The arc lifts the child: sin(pi t) is 0 at both ends and 1 halfway, where the height
            // is jumpHeight. The character itself moves flat, so the jump does not change where
            // its ground cast starts.
            if (GameObject* base = characterBase.get())
                base->transform().setLocalPosition(
                    Vector3(0, std::sin(t * std::numbers::pi_v<float>) * jumpHeight, 0));
        }
        self.setLocalPosition(start + d * t);
        // Up to the middle of the step both cells are held; past it the old one is free for others
        // to enter.
        if (t > 0.5f) {
            if (GroundCollider* left = parentGroundCollider.get()) {
                left->occupied = false;
                parentGroundCollider.reset();
            }
        }
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / moveTime;
    }
    if (jump) {
        if (GameObject* base = characterBase.get()) base->transform().setLocalPosition(Vector3(0));
    }
    if (movementStyle == MovementStyle::CONTINUOS_WALK) {
        // The part of the frame beyond the cell carries on into the next step.
        const float over = t - 1;
        if (over > 0 && over < engine::Time::deltaTime() / moveTime) self.setLocalPosition(start + d * t);
    } else {
        self.setLocalPosition(end);
    }
    // Reset before CheckGround, since landing on a sliding tile sets moveTime anew.
    moveTime = originalMoveTime;
    CheckGround();
}

// The step towards the smashed object is only half made, and its cell is not claimed: the position
// goes forward until t = 0.5 and back after it, so t = 0.4 and t = 0.6 give the same place. After
// the first frame t grows by the frame time over half of moveTime, so the whole move takes about
// half of moveTime.
engine::Routine BrixCharacterController::SmashMovement(Vector3 start, Vector3 end) {
    const Vector3 d = end - start;
    engine::Transform& self = transform();
    float t = engine::Time::deltaTime() / moveTime;
    while (t < 1) {
        if (GameObject* base = characterBase.get())
            base->transform().setLocalPosition(
                Vector3(0, std::sin(t * std::numbers::pi_v<float>) * jumpHeight, 0));
        self.setLocalPosition(t < 0.5f ? start + d * t : start + d * (1 - t));
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / (moveTime * 0.5f);
    }
    if (GameObject* base = characterBase.get()) base->transform().setLocalPosition(Vector3(0));
    self.setLocalPosition(start);
    if (auto* animator = myAnimator.get()) animator->speed = 1;
    horizontal = vertical = 0;
    CheckGround();
}

void BrixCharacterController::CheckGround() {
    if (dead_) return;
    setOwnColliderEnabled(false);
    const Vector3 from = transform().position() + groundOffset;
    engine::RaycastHit hit;
    if (engine::Physics::linecast(from, from - Vector3(0, kGroundProbe, 0), hit, groundLayerMask.value) &&
        hit.gameObject) {
        GameObject& ground = *hit.gameObject;
        transform().setParent(&ground.transform(), true);
        // At the first landing no step has claimed the cell, so the character claims it here.
        // Later it takes over the claim OccupyMoveToTile made, and the next step releases that
        // one.
        if (setFirstParent) {
            parentGroundCollider = ground.getComponent<GroundCollider>();
            if (GroundCollider* held = parentGroundCollider.get()) held->occupied = true;
            setFirstParent = false;
        } else if (targetGroundCollider) {
            parentGroundCollider = targetGroundCollider;
        }
        idle = true;
        GroundCollider* held = parentGroundCollider.get();
        if (ground.compareTag("MovingPlatform")) {
            onMovingPlatform = true;
            horizontal = vertical = 0;
        } else if (ground.compareTag("ChangeDirection")) {
            // A step made with prevHorizontal 1 comes back as horizontal -1; skipTurn makes
            // BrixAIController pass over one decision, so the value is not replaced at once.
            skipTurn = true;
            horizontal = -prevHorizontal;
            vertical = -prevVertical;
        } else if (ground.compareTag("SlidingPlatform")) {
            GameObject* tile = tileOf(held, &ground);
            if (IDriveableTile* drive = tile ? tile->getComponent<IDriveableTile>() : nullptr) {
                horizontal = drive->GetHorizontal();
                vertical = drive->GetVertical();
                skipTurn = true;
                fireTrigger("Idle");
                onSlidingGround = true;
                // The tile's value is used as the seconds for one cell, so a smaller number moves
                // the character faster; SmoothMovement restores originalMoveTime after the push.
                moveTime = drive->GetMoveSpeed();
            } else {
                engine::Log::warning("'{}' is tagged SlidingPlatform but no sliding tile drives it",
                                     ground.path());
            }
        } else if (ground.compareTag("ButtonTile")) {
            GameObject* tile = tileOf(held, &ground);
            if (ISwitchable* button = tile ? tile->getComponent<ISwitchable>() : nullptr)
                button->SwitchOn();
            else
                engine::Log::warning("'{}' is tagged ButtonTile but no button tile owns it", ground.path());
        }
    } else {
        // idle is not set here, so after a step it stays false and no new step begins during the
        // fall.
        Falling();
    }
    setOwnColliderEnabled(true);
}

// True also when there is no ground, or ground without a GroundCollider: the character may step
// over an edge, and CheckGround then makes it fall. The old target is cleared first so that a
// landing cannot take over a stale claim. The own collider stays off on return; AttemptMove
// switches it on again.
bool BrixCharacterController::OccupyMoveToTile(Vector3 end) {
    setOwnColliderEnabled(false);
    const Vector3 from = end + groundOffset;
    engine::RaycastHit hit;
    targetGroundCollider.reset();
    if (engine::Physics::linecast(from, from - Vector3(0, kGroundProbe, 0), hit, groundLayerMask.value) &&
        hit.gameObject) {
        if (GroundCollider* target = hit.gameObject->getComponent<GroundCollider>()) {
            if (target->occupied) return false;
            target->occupied = true;
            targetGroundCollider = target;
        }
    }
    return true;
}

void BrixCharacterController::Falling() {
    fireTrigger("Idle");
    startRoutine(Fall(transform().localPosition() - Vector3(0, kFallDepth, 0)));
}

// The end lies 50 units below in the parent's space; at the default fallSpeed of 10 the fall takes
// 5 seconds, then the character dies. fallSpeed has to be above zero for the loop to end.
engine::Routine BrixCharacterController::Fall(Vector3 end) {
    engine::Transform& self = transform();
    while (engine::math::sqrMagnitude(self.localPosition() - end) > engine::math::kEpsilon) {
        self.setLocalPosition(
            engine::math::moveTowards(self.localPosition(), end, fallSpeed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    CharacterDead();
}

void BrixCharacterController::PlayIdleAnimation() {
    if (!jump && !animatorInState(idleAnimationName)) fireTrigger("Idle");
    if (auto* source = myAudioSource.get()) source->stop();
}

void BrixCharacterController::FixedUpdate() {
    if (!invincible) return;
    if (currentInvincibleTime > 0)
        currentInvincibleTime -= engine::Time::fixedDeltaTime();
    else
        invincible = false;
}

// The flag is tested after the normal materials are back, so the flashing ends on the normal look.
// With displayDamageTime 0.125 one round takes 0.125 + 0.25 = 0.375 s.
engine::Routine BrixCharacterController::DisplayDamage() {
    do {
        if (flashWhiteOnDamage)
            for (auto& part : meshParts)
                if (auto* r = part.get()) r->setSharedMaterial(whiteMaterial);
        co_await engine::WaitForSeconds(displayDamageTime);
        if (flashWhiteOnDamage)
            for (size_t i = 0; i < meshParts.size() && i < normalMaterials.size(); ++i)
                if (auto* r = meshParts[i].get()) r->setSharedMaterial(normalMaterials[i]);
        co_await engine::WaitForSeconds(2 * displayDamageTime);
    } while (invincible);
}

// With lives 3 the first hit leaves 2 and calls LifeLost, which makes the character invincible;
// with the default of 1 it goes straight to the death effect and CharacterDead.
void BrixCharacterController::OnTriggerEnter(engine::Collider& other) {
    if (dead_ || invincible || !other.gameObject().compareTag("DungeonWeapon")) return;
    --lives;
    game::EffectCue::fire(gameObject(), "Hurt");
    if (lives > 0) {
        LifeLost(lives);
        return;
    }
    spawnDeathEffect();
    CharacterDead();
}

void BrixCharacterController::spawnDeathEffect() {
    if (!deathPE) return;
    const Vector3 at = transform().position();
    GameObject* effect =
        engine().instantiate(*deathPE, Vector3(at.x, 2, at.z), engine::Quaternion(1, 0, 0, 0));
    if (!effect) return;
    auto* timer = effect->getComponent<TimedDestroy>();
    auto* particles = effect->getComponentInChildren<engine::ParticleSystem>(true);
    if (timer && particles) timer->delay = particles->startLifetime;
}

void BrixCharacterController::LifeLost(int) {
    if (dead_) return;
    invincible = true;
    currentInvincibleTime = invincibleTime;
    startRoutine(DisplayDamage());
}

// dead_ is set first so that nothing called from here can run it twice. Routines stop before the
// cells are given back, so a half-done step cannot go on. In mid-step two cells may be held, the
// one left and the one claimed, and both are released; after a landing both handles can name the
// same ground.
void BrixCharacterController::CharacterDead() {
    if (dead_) return;
    dead_ = true;
    stopAllRoutines();
    cancelInvoke();
    if (GroundCollider* held = parentGroundCollider.get()) held->occupied = false;
    parentGroundCollider.reset();
    if (GroundCollider* claimed = targetGroundCollider.get()) claimed->occupied = false;
    targetGroundCollider.reset();
    transform().setParent(nullptr, true);
    engine().destroy(&gameObject());
}

// Run-time state such as the held grounds, the previous step and jump is left out; jump follows
// from movementStyle in Start.
ENGINE_REGISTER(BrixCharacterController, "BrixCharacterController") {
    t.field("movementStyle", &BrixCharacterController::movementStyle);
    t.field("barrierLayerMask", &BrixCharacterController::barrierLayerMask);
    t.field("barrierOffset", &BrixCharacterController::barrierOffset);
    t.field("groundLayerMask", &BrixCharacterController::groundLayerMask);
    t.field("groundOffset", &BrixCharacterController::groundOffset);
    t.field("myAnimator", &BrixCharacterController::myAnimator);
    t.field("idle", &BrixCharacterController::idle);
    t.field("idleAnimationName", &BrixCharacterController::idleAnimationName);
    t.field("walkAnimationName", &BrixCharacterController::walkAnimationName);
    t.field("moveTime", &BrixCharacterController::moveTime);
    t.field("characterBase", &BrixCharacterController::characterBase);
    t.field("jumpHeight", &BrixCharacterController::jumpHeight);
    t.field("fallSpeed", &BrixCharacterController::fallSpeed);
    t.field("horizontal", &BrixCharacterController::horizontal);
    t.field("vertical", &BrixCharacterController::vertical);
    t.field("canSmash", &BrixCharacterController::canSmash);
    t.field("deathPE", &BrixCharacterController::deathPE);
    t.field("activate", &BrixCharacterController::activate);
    t.field("lives", &BrixCharacterController::lives);
    t.field("invincibleTime", &BrixCharacterController::invincibleTime);
    t.field("flashWhiteOnDamage", &BrixCharacterController::flashWhiteOnDamage);
    t.field("displayDamageTime", &BrixCharacterController::displayDamageTime);
    t.field("whiteMaterial", &BrixCharacterController::whiteMaterial);
    t.field("meshParts", &BrixCharacterController::meshParts);
    t.field("normalMaterials", &BrixCharacterController::normalMaterials);
    t.field("myAudioSource", &BrixCharacterController::myAudioSource);
    t.field("walkSound", &BrixCharacterController::walkSound);
    t.field("jumpSound", &BrixCharacterController::jumpSound);
    t.op("AttemptMove", &BrixCharacterController::AttemptMove);
    t.op("CheckGround", &BrixCharacterController::CheckGround);
    t.op("Falling", &BrixCharacterController::Falling);
    t.op("PlayIdleAnimation", &BrixCharacterController::PlayIdleAnimation);
    t.op("LifeLost", &BrixCharacterController::LifeLost);
    t.op("CharacterDead", &BrixCharacterController::CharacterDead);
}

}  // namespace Brix
