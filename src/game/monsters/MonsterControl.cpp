/*
 * Carries a monster from first sight to removal. Coming into view calls wake, which starts a path
 * or timed attacks according to motion(); at a path's end MoveEnd rests the monster and DelayStart
 * sends it off again. Player contact and the breath both lead to die once health runs out or the
 * breath kills outright. The dying_ flag set there is what contacts, wake-ups and timed calls
 * test, so a new entry point needs the same test.
 */
#include "game/monsters/MonsterControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/tween/PathTween.h"
#include "game/common/EffectCue.h"
#include "game/level/BloodSlideFollow.h"
#include "game/level/GameController.h"
#include "game/level/PlayerController.h"
#include "game/state/GameData.h"

namespace dragon {

using engine::Vector3;

namespace {
constexpr float kTurnSeconds = 0.5f;
constexpr float kRemoveAfter = 1.0f;
// Together with the period below, attacks fall 5, 9, 13 s after startFixedAttacks.
constexpr float kFirstAttackAfter = 5.0f;
constexpr float kPatternAttackPeriod = 4.0f;
constexpr float kPatternWalkPause = 3.0f;
constexpr int kCoinsPerKill = 5;
}  // namespace

// Kept before any hit lowers CurrentBlood, as barMaximum may need the starting value later.
void MonsterControl::Awake() { startBlood_ = CurrentBlood; }

int MonsterControl::barMaximum() const {
    if (Blood > 0) return Blood;
    // The final 1 keeps the bar's divisor above zero when neither value is set.
    return startBlood_ > 0 ? startBlood_ : 1;
}

void MonsterControl::OnCollisionEnter(const engine::Collision& collision) {
    if (dying_ || !collision.collider) return;
    engine::GameObject& other = collision.collider->gameObject();
    if (!other.compareTag("Player")) return;
    GameController* level = GameController::Instance();
    // The dragon that touched us is the level's player; its contact rules take the hit.
    PlayerController* touched = other.getComponentInParent<PlayerController>();
    PlayerController* player = touched ? touched : level ? level->PlayerSet.get() : nullptr;
    if (!level || !player) return;
    // The player's footing decides who is hurt: on the ground the player, in the air the monster.
    if (player->IsGround()) {
        player->TakeDamege(Damage);
        // Pushed off, so that a dragon that walked into us is not hurt again and again while it
        // overlaps us; every hit still counts, during the flicker too.
        player->KnockBack(transform().position());
        return;
    }
    CurrentBlood -= level->PlayerAttackPower;
    showBar();
    // Health may overshoot zero: from 5 with attack power 2 it goes 3, 1, -1, and the third
    // landing kills.
    if (CurrentBlood <= 0) {
        if (BloodProgress) BloodProgress->SetProgressDied();
        level->SetGameCoins(kCoinsPerKill);
        player->ReboundUp();
        die();
    } else {
        if (BloodProgress) BloodProgress->SetProgress(CurrentBlood, barMaximum());
        player->ReboundUp();
        game::EffectCue::fire(gameObject(), "Hit", GameData::GetAudio() == 0);
    }
    level->HitMonsterSound();
}

void MonsterControl::TakeDamage() {
    if (dying_) return;  // a breath keeps touching: one death is enough
    showBar();
    // With BreathDamage 0 this block is skipped and the breath kills whatever health is left; a
    // boss worn down to 0 falls through to the same death.
    if (BreathDamage > 0) {
        const float now = engine::Time::time();
        // A hit at 10.0 s blocks further ones until 11.5 s. Ignored contacts do not extend the
        // pause, so a long breath can hit again.
        if (now < nextBreathHit_) return;
        nextBreathHit_ = now + kBreathHitPause;
        CurrentBlood -= BreathDamage;
        if (CurrentBlood > 0) {
            if (BloodProgress) BloodProgress->SetProgress(CurrentBlood, barMaximum());
            if (GameController* level = GameController::Instance()) level->HitMonsterSound();
            return;
        }
    }
    if (BloodProgress) BloodProgress->SetProgressDied();
    die();
}

void MonsterControl::die() {
    // Set first, so that anything onDeath or the onDied listeners set off already finds the
    // monster dying.
    dying_ = true;
    // The body stays for another second, and without this it could still collide with the player.
    if (collid) collid->setEnabled(false);
    if (monsterAni) monsterAni->setTrigger("Die");
    engine::Tweens::cancel(gameObject());
    cancelInvoke();
    game::EffectCue::fire(gameObject(), "Killed", GameData::GetAudio() == 0);
    onDeath();
    onDied.invoke();
    engine().destroy(&gameObject(), kRemoveAfter);
}

void MonsterControl::showBar() {
    if (BloodProgress) BloodProgress->gameObject().setActive(true);
}

void MonsterControl::OnBecameVisible() {
    if (!followsVisibility()) return;
    // Comes before the dying test, so a dying monster that returns to view still plays its
    // animation.
    setAnimatorEnabled(true);
    if (dying_) return;
    // Visible stays true after the first wake, so a kind that wakes once does not start its path
    // or attacks twice.
    if (Visible && !wakesEverySight()) return;
    Visible = true;
    wake();
}

void MonsterControl::OnBecameInvisible() {
    // Only the animator stops; the path and the delayed calls run on out of sight.
    if (followsVisibility()) setAnimatorEnabled(false);
}

void MonsterControl::wake() {
    switch (motion()) {
        case Motion::Fixed:
            startFixedAttacks();
            break;
        case Motion::Circle:
            setWalk(true);
            playPath();
            break;
        case Motion::Liner:
            // SetVec2 is the facing for CurrentPoint 0, so the first toggleFacing turns to SetVec.
            turnTo(SetVec2);
            setWalk(true);
            playPath();
            break;
        case Motion::Still:
        case Motion::Other:
            break;
    }
}

void MonsterControl::startFixedAttacks() {
    invokeRepeating("FixedAni", kFirstAttackAfter, kPatternAttackPeriod);
}

void MonsterControl::MoveEnd() {
    if (!dying_) pauseWalk(kPatternWalkPause);
}

void MonsterControl::OnStepChange() { toggleFacing(); }

void MonsterControl::DelayStart() {
    if (!dying_) resumeWalk();
}

void MonsterControl::FixedAni() {
    if (!dying_) fireRandomAttack();
}

void MonsterControl::setWalk(bool walk) {
    if (monsterAni) monsterAni->setBool("Walk", walk);
}

void MonsterControl::turnTo(const Vector3& eulerDegrees) {
    // An unfinished turn would otherwise go on pulling the rotation towards its old angle.
    if (turn_) engine::Tweens::cancel(turn_);
    turn_ = engine::Tweens::localRotateTo(gameObject(), eulerDegrees, kTurnSeconds).id();
}

void MonsterControl::toggleFacing() {
    if (dying_ || motion() != Motion::Liner) return;
    // Any value other than 0 goes back to 0, so the facing stays one of two.
    CurrentPoint = CurrentPoint == 0 ? 1 : 0;
    turnTo(CurrentPoint == 1 ? SetVec : SetVec2);
}

void MonsterControl::playPath() {
    if (PathSet) PathSet->play();
}

void MonsterControl::pauseWalk(float seconds) {
    setWalk(false);
    // DelayStart is virtual, so a kind can change or drop the resume; die cancels a pending one.
    invoke("DelayStart", seconds);
}

void MonsterControl::resumeWalk() {
    setWalk(true);
    if (PathSet) PathSet->restart(true);
}

void MonsterControl::fireRandomAttack() {
    const auto triggers = attackTriggers();
    // Only the first trigger is tested, so a kind must give all three or leave the first empty.
    if (triggers[0].empty() || !monsterAni) return;
    monsterAni->setTrigger(triggers[size_t(engine::Random::range(0, 3))]);
}

bool MonsterControl::animatorEnabled() const { return monsterAni && monsterAni->enabled(); }

void MonsterControl::setAnimatorEnabled(bool on) {
    if (monsterAni) monsterAni->setEnabled(on);
}

ENGINE_REGISTER(MonsterControl, "MonsterControl") {
    t.field("monsterAni", &MonsterControl::monsterAni);
    t.field("collid", &MonsterControl::collid);
    t.field("PathSet", &MonsterControl::PathSet);
    t.field("CurrentPoint", &MonsterControl::CurrentPoint);
    t.field("SetVec", &MonsterControl::SetVec);
    t.field("SetVec2", &MonsterControl::SetVec2);
    t.field("Damage", &MonsterControl::Damage);
    t.field("Blood", &MonsterControl::Blood);
    t.field("CurrentBlood", &MonsterControl::CurrentBlood);
    t.field("BloodProgress", &MonsterControl::BloodProgress);
    t.field("BreathDamage", &MonsterControl::BreathDamage);
    t.field("onDied", &MonsterControl::onDied);
    // Path events and delayed calls find these by name, so a renamed op must be changed at its
    // callers too.
    t.op("TakeDamage", &MonsterControl::TakeDamage);
    t.op("MoveEnd", &MonsterControl::MoveEnd);
    t.op("DelayStart", &MonsterControl::DelayStart);
    t.op("FixedAni", &MonsterControl::FixedAni);
}

}  // namespace dragon
