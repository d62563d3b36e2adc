#pragma once
// The dragon monster: wakes when the scene starts and ignores its visibility; of type FireBreath
// it breathes every 5 s, and its breath particles hurt the player.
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

    MonsterDragonControl() { Blood = 5; }
    void Start() override;
    /// Repeating: opens the breath attack.
    void FireStart();
    /// Animation events: the breath opens and closes.
    void Fire();
    void FireBreathEnd();
    /// The fire-ball type has no behaviour.
    void PlayFireBall() {}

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
