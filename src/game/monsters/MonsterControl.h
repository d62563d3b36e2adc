#pragma once
// What the six monster kinds share: asleep until seen, then walking a designer path or attacking
// at random on the spot; a grounded player touching one is hurt, a player landing on one from the
// air hurts it and bounces off; a monster out of health or caught by the breath dies and is
// removed a second later. Each kind's class states only how it differs.
//
// A dying monster stops acting at once: its delayed calls are cancelled and later wake-ups, path
// events and attacks are ignored, so it cannot walk, attack or breathe in its last second.
//
// A boss sets `BreathDamage`: then a breath wears it down instead of killing it at once, one hit
// per breath, so a boss fight takes several breaths or landings. `onDied` tells the level (a gate
// that opens, say) the moment the monster starts dying.
#include <array>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class Collider;
class PathTween;
}  // namespace engine

namespace dragon {

class BloodSlideFollow;

class MonsterControl : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> monsterAni;
    engine::Handle<engine::Collider> collid;
    engine::Handle<engine::PathTween> PathSet;
    int CurrentPoint = 0;
    engine::Vector3 SetVec{0};
    engine::Vector3 SetVec2{0};
    int Damage = 0;
    int Blood = 0;
    int CurrentBlood = 5;
    engine::Handle<BloodSlideFollow> BloodProgress;
    /// Seen once already (a designer field only of the kinds that wake on first sight).
    bool Visible = false;
    /// Health one breath takes; 0 keeps the rule that the breath kills at once.
    int BreathDamage = 0;
    engine::VoidEvent onDied;

    /// A breath touches for longer than this; its contacts count as one hit.
    static constexpr float kBreathHitPause = 1.5f;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    /// Hit by the breath: death without coins, or `BreathDamage` off the health of a boss.
    void TakeDamage();
    // Reached through the path's events and delayed calls by name.
    virtual void MoveEnd();
    virtual void OnStepChange();
    virtual void DelayStart();
    virtual void FixedAni();

    bool isDying() const { return dying_; }
    /// The maximum the health bar divides by: `Blood`, or the starting health when `Blood` is unset.
    int barMaximum() const;

protected:
    /// The kinds' movement types reduced to what the shared code acts on.
    enum class Motion { Liner, Circle, Fixed, Still, Other };
    virtual Motion motion() const = 0;
    /// A kind's own path type read by its shared names; None (or a value of its own) is Still.
    template <class PathType>
    static Motion motionOf(PathType type) {
        if (type == PathType::Liner) return Motion::Liner;
        if (type == PathType::Circle) return Motion::Circle;
        if (type == PathType::Fixed) return Motion::Fixed;
        return Motion::Still;
    }
    /// Triggers of the random attack, in the order 0, 1, 2 (empty: the kind has none).
    virtual std::array<std::string_view, 3> attackTriggers() const = 0;

    /// The pattern's wake-up: what the first sight of the monster starts.
    virtual void wake();
    /// Starts the repeating random attack as the kind times it (after 5 s).
    virtual void startFixedAttacks();
    /// Most kinds animate only while seen; the dragon monster ignores its visibility.
    virtual bool followsVisibility() const { return true; }
    /// Most kinds wake the first time they are seen; the boar wakes every time.
    virtual bool wakesEverySight() const { return false; }
    /// What a kind stops besides the shared death (the dragon monster's breath).
    virtual void onDeath() {}

    // Shared steps the kinds compose their differences from.
    void setWalk(bool walk);
    void turnTo(const engine::Vector3& eulerDegrees);
    void toggleFacing();
    void playPath();
    /// "Walk" false, then DelayStart after `seconds`.
    void pauseWalk(float seconds);
    /// "Walk" true and the path again from where the monster now stands.
    void resumeWalk();
    void fireRandomAttack();
    bool animatorEnabled() const;
    void setAnimatorEnabled(bool on);

private:
    void die();
    void showBar();

    engine::TweenId turn_;
    int startBlood_ = 5;
    float nextBreathHit_ = 0;
    bool dying_ = false;
};

}  // namespace dragon
