#pragma once
// The dragon monster: wakes when the scene starts and ignores its visibility; of type FireBreath
// it breathes every 5 s, and its breath particles hurt the player. Of type FireBall it spits a fire
// ball along its facing every `FireBallPeriod` seconds: the ball flies level, and what it meets is
// knocked away by its burst (the ball's `Fireball`), so it throws a dragon off a ledge rather than
// burning it.
#include "engine/data/Template.h"
#include "game/monsters/MonsterControl.h"

namespace engine {
class ParticleSystem;
}

namespace dragon {

class MonsterDragonControl : public MonsterControl {
public:
    enum class PathType { Liner = 0, Circle = 1, Fixed = 2, FireBall = 3, FireBreath = 4, None = 5 };

    PathType MoveType = PathType::None;
    engine::Handle<engine::ParticleSystem> pas;
    // Carried for the designer; nothing reads them.
    engine::Handle<engine::GameObject> ProjectileFX;
    engine::Handle<engine::GameObject> BreathFX;
    /// The fire-ball type's ball (a rigid body without gravity), where it leaves the jaw, its speed
    /// and how often it comes.
    engine::TemplateRef FireBall;
    engine::Handle<engine::Transform> FirePoint;
    float FireBallSpeed = 6;
    float FireBallPeriod = 3;
    /// A ball that meets nothing is gone after this long.
    static constexpr float kFireBallSeconds = 6;

    MonsterDragonControl() { Blood = 5; }
    void Start() override;
    /// Repeating: opens the breath attack.
    void FireStart();
    /// Animation events: the breath opens and closes.
    void Fire();
    void FireBreathEnd();
    /// Repeating, for the fire-ball type: spits one ball.
    void PlayFireBall();

protected:
    Motion motion() const override;
    std::array<std::string_view, 3> attackTriggers() const override {
        return {"Left Punch Attack", "Hit Ground Attack", "Spell Cast"};
    }
    void wake() override;
    bool followsVisibility() const override { return false; }
    void onDeath() override;
};

}  // namespace dragon
