#pragma once
// The controller of a running dragon-game level: the player's health and attack power, the coins
// picked up in this level, the fire-breath charges, the damage flicker and the level's end (a loss
// at zero health, a win at the goal flag, which saves the coins and diamonds and unlocks the next
// level). Everything else in the level reaches it through Instance().
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/dragon/FireCharges.h"

namespace engine {
class AudioSource;
struct AudioClip;
class Text;
class ProgressBar;
class Camera;
class TouchButtonControl;
}  // namespace engine

namespace dragon {

class PlayerController;
class GameUIController;

class GameController : public engine::Behaviour, public FireCharges {
public:
    /// What hurt the dragon last: the lose panel says what happened.
    enum class Harm { Monster = 0, Trap = 1, Fall = 2 };

    /// The controller of the running level; null once that level has ended its scene.
    static GameController* Instance();
    /// Diamonds a win pays: one in a quick scene, two in a numbered level.
    static int WinDiamonds();

    engine::Handle<PlayerController> PlayerSet;
    engine::Handle<GameUIController> UIControl;
    engine::Handle<engine::AudioSource> AudioSet;
    std::shared_ptr<const engine::AudioClip> CoinAudio, HitMonster;
    engine::Handle<engine::Text> CoinLabel, MaxBloodLabel, CurrentBloodLabel;
    engine::Handle<engine::ProgressBar> BloodProgress;
    /// The HUD's health chip: hidden in quick scenes, which have no health.
    engine::Handle<engine::GameObject> HealthChip;
    engine::Handle<engine::Camera> UICameraSet;
    engine::Handle<engine::TouchButtonControl> FireButton;
    float InvicibleTime = 1;
    float FlickersPerSecond = 45;
    /// Seconds after a paid revival in which monsters cannot hurt the dragon (it flickers all
    /// along), so that the player who paid can get away from what caught it.
    float RevivalGrace = 2;
    int MaxBlood = 0;
    int CurrentBlood = 0;
    int PlayerAttackPower = 0;
    int AttackNumber = 0;
    int CurrentCoin = 0;
    bool invincible = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void InitData();
    void SetGameCoins(int numbers);
    void GiveCoins();
    void PlayAudioSound(const std::shared_ptr<const engine::AudioClip>& audio);
    void HitMonsterSound();
    void TakeDamage(int Damage);
    void GameLose();
    void GameWin();
    void RevivalPlayer();
    void ShowFireButton();
    void HideFireButton();
    void SetAttackNumber(int number);
    int fireCharges() const override { return AttackNumber; }
    void addFireCharges(int number) override { SetAttackNumber(number); }
    void DamageEffect();
    /// Starts the damage flicker routine.
    void Invicibility();
    /// Health, coins, fire charges and how the level stands, for a tester's state dump.
    void reportState(nlohmann::json& level) const;

    /// Told by the contact rules before each hit or loss they cause.
    void harmedBy(Harm harm) { lastHarm_ = harm; }
    Harm lastHarm() const { return lastHarm_; }

private:
    engine::Routine flicker(float seconds);
    void showHealth();
    void setPlayerVisible(bool on);

    bool won_ = false;  // how an ended level ended
    Harm lastHarm_ = Harm::Monster;
    float graceUntil_ = -1;  // game time the revival's grace ends
};

}  // namespace dragon
