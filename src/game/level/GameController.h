#pragma once
// The controller of a running dragon-game level: the player's health and attack power, the coins
// picked up in this level, the fire-breath charges, the damage flicker and the level's end (a loss
// at zero health, a win at the goal flag, which saves the coins and diamonds and unlocks the next
// level). Everything else in the level reaches it through Instance().
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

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

class GameController : public engine::Behaviour {
public:
    /// The controller of the running level; null once that level has ended its scene.
    static GameController* Instance();

    engine::Handle<PlayerController> PlayerSet;
    engine::Handle<GameUIController> UIControl;
    engine::Handle<engine::AudioSource> AudioSet;
    std::shared_ptr<const engine::AudioClip> CoinAudio, HitMonster;
    engine::Handle<engine::Text> CoinLabel, MaxBloodLabel, CurrentBloodLabel;
    engine::Handle<engine::ProgressBar> BloodProgress;
    engine::Handle<engine::Camera> UICameraSet;
    engine::Handle<engine::TouchButtonControl> FireButton;
    float InvicibleTime = 1;
    float FlickersPerSecond = 45;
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
    void DamageEffect();
    /// Starts the damage flicker routine.
    void Invicibility();
    /// Health, coins, fire charges and how the level stands, for a tester's state dump.
    void reportState(nlohmann::json& level) const;

private:
    engine::Routine flicker();
    void showHealth();
    void setPlayerVisible(bool on);

    bool won_ = false;  // how an ended level ended
};

}  // namespace dragon
