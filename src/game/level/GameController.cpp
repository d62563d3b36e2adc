/*
 * Runs the rules of one level: it counts health, coins and fire charges, shows them on the HUD and
 * decides when the level ends. PlayerController reports contacts here; TakeDamage leads to
 * GameLose at zero health, the goal flag leads to GameWin, and both pass the result on to
 * GameUIController. The three classes share the GameEnd and PlayerDead flags in GameData, which
 * InitData clears before play. A paid revival comes back from the UI controller through
 * RevivalPlayer once those flags are cleared again.
 */
#include "game/level/GameController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/common/EffectCue.h"
#include "game/level/GameUIController.h"
#include "game/level/PlayerController.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon {
namespace {
// Set in Awake and cleared in OnDestroy, so callers of Instance() must check for null.
engine::Handle<GameController> gInstance;

void setLabel(const engine::Handle<engine::Text>& label, int value) {
    if (auto* t = label.get()) t->setText(std::to_string(value));
}
}  // namespace

GameController* GameController::Instance() { return gInstance.get(); }

int GameController::WinDiamonds() { return GameData::IsQuickMode ? 1 : 2; }

void GameController::Awake() {
    gInstance = this;
    provide(*this);
}

// A player found in the scene replaces the wired PlayerSet; when none is found, the wired handle
// stays.
void GameController::OnEnable() {
    if (PlayerController* found = engine().findObjectOfType<PlayerController>()) PlayerSet = found;
    InitData();
}

void GameController::Start() {
    // A scene that lists the dragon after the level UI makes it only after this controller was
    // enabled; without this second look no hit, death or win would ever reach the dragon.
    if (!PlayerSet) PlayerSet = engine().findObjectOfType<PlayerController>();
}

// Clears the handle only while it still names this controller, so the late end of an old one
// cannot wipe out its successor's entry.
void GameController::OnDestroy() {
    if (gInstance.get() == this) gInstance.reset();
}

// GameData outlives the scene: with GameEnd left over from the last level, TakeDamage, GameLose
// and GameWin would all return at once. CurrentCoin is shown but not reset.
void GameController::InitData() {
    GameData::GameEnd = false;
    GameData::PlayerDead = false;
    won_ = false;
    AttackNumber = 0;
    setLabel(CoinLabel, CurrentCoin);
    const int level = GameData::GetPlayerLevel();
    // PlayerController::OnCollisionEnter repeats this formula to work out half of full health, so
    // the two must change together.
    MaxBlood = CurrentBlood = GameData::MinPlayerBlood + level * GameData::AddPlayerBlood;
    if (auto* chip = HealthChip.get()) chip->setActive(!GameData::IsQuickMode);
    if (!GameData::IsQuickMode && MaxBloodLabel) {
        setLabel(MaxBloodLabel, MaxBlood);
        setLabel(CurrentBloodLabel, MaxBlood);
        if (auto* bar = BloodProgress.get()) bar->setValue(1);
    }
    // Player level 3 gives an attack power of 8.
    PlayerAttackPower = GameData::GetPlayerLevel() + 5;
}

// Takes a change, not a total: with 7 coins held, a call with 3 makes 10.
void GameController::SetGameCoins(int numbers) {
    CurrentCoin += numbers;
    setLabel(CoinLabel, CurrentCoin);
    PlayAudioSound(CoinAudio);
}

void GameController::GiveCoins() {
    CurrentCoin += 10;
    if (auto* ui = UIControl.get()) ui->GiveCoins();
    setLabel(CoinLabel, CurrentCoin);
}

// A stored audio setting of 0 means sound on. A missing source or clip is passed over silently.
void GameController::PlayAudioSound(const std::shared_ptr<const engine::AudioClip>& audio) {
    if (GameData::GetAudio() != 0) return;
    if (auto* source = AudioSet.get(); source && audio) source->playOneShot(audio);
}

void GameController::HitMonsterSound() { PlayAudioSound(HitMonster); }

// The casts keep the fraction: 30 of 40 health sets the bar to 0.75, where integer division would
// give 0. MaxBlood is 0 until InitData has run, hence the check before dividing.
void GameController::showHealth() {
    setLabel(MaxBloodLabel, MaxBlood);
    setLabel(CurrentBloodLabel, CurrentBlood);
    if (auto* bar = BloodProgress.get(); bar && MaxBlood > 0)
        bar->setValue(static_cast<float>(CurrentBlood) / static_cast<float>(MaxBlood));
}

void GameController::TakeDamage(int Damage) {
    // After the end nothing may hurt: a burst of hits in one frame must not lose the level twice.
    if (GameData::GameEnd) return;
    // The grace after a revival covers monsters alone; traps and falls still hurt. It relies on
    // harmedBy having been called for this very hit.
    if (lastHarm_ == Harm::Monster && engine::Time::time() < graceUntil_) return;
    CurrentBlood -= Damage;
    if (auto* player = PlayerSet.get())
        game::EffectCue::fire(player->gameObject(), "Hurt", GameData::GetAudio() == 0);
    if (CurrentBlood <= 0) {
        // Clamped so that the label and the bar in showHealth never show a negative value.
        CurrentBlood = 0;
        GameData::PlayerDead = true;
        if (auto* player = PlayerSet.get()) player->PalyerDead();
        GameLose();
    } else if (!GameData::DamageGrid) {
        // A fall sets DamageGrid before it calls here and so gets no flicker; monster and trap
        // hits clear it first.
        Invicibility();
    }
    showHealth();
}

// GameLose and GameWin both test and set GameEnd, so whichever comes first decides the level and
// the other does nothing.
void GameController::GameLose() {
    if (GameData::GameEnd) return;
    GameData::GameEnd = true;
    if (auto* ui = UIControl.get()) ui->GameLose();
}

void GameController::GameWin() {
    if (GameData::GameEnd) return;
    GameData::GameEnd = true;
    won_ = true;
    // The rewards are saved before any panel is touched, so a fault there cannot lose them, and as
    // one transaction, so that a kill between the writes cannot keep half of them.
    {
        // The inner braces end the transaction before the player, the effect and the panels are
        // told of the win.
        platform::PlayerPrefs::Transaction win;
        GameData::SetCoins(CurrentCoin);
        // Takes a change, not a total; the revival price is passed to the same call as a negative
        // number.
        GameData::SetDiamons(WinDiamonds());
        GameData::SetGameLevel(GameData::CurrentLevelNumber);
    }
    if (auto* player = PlayerSet.get()) player->PlayerWin();
    game::EffectCue::fire(gameObject(), "Won", GameData::GetAudio() == 0);
    if (auto* ui = UIControl.get()) {
        ui->GameWin();
        ui->ShowWinPanel(CurrentCoin);
    }
}

// Expects GameEnd and PlayerDead to be cleared already, as GameUIController::RevivalPlayer does;
// with GameEnd still set, later hits and the goal would be ignored.
void GameController::RevivalPlayer() {
    CurrentBlood = MaxBlood;
    setLabel(CurrentBloodLabel, MaxBlood);
    if (auto* bar = BloodProgress.get()) bar->setValue(1);
    // The dragon lies in its death animation until told to get up.
    if (auto* player = PlayerSet.get()) player->Revived();
    // Revived at game time 12 with the default grace of 2, the dragon is open to monsters again
    // from 14 on.
    graceUntil_ = engine::Time::time() + RevivalGrace;
    startRoutine(flicker(RevivalGrace));
}

void GameController::ShowFireButton() {
    if (auto* button = FireButton.get()) button->setEnabled(true);
}

void GameController::HideFireButton() {
    if (auto* button = FireButton.get()) button->setEnabled(false);
}

// Takes a change, not a total: a pickup passes 3, and going from 1 to 0 hides the fire button.
// Adding charges does not show the button; the pickup code calls ShowFireButton for that.
void GameController::SetAttackNumber(int number) {
    AttackNumber += number;
    if (AttackNumber < 0)
        AttackNumber = 0;
    else if (AttackNumber == 0)
        HideFireButton();
}

void GameController::DamageEffect() { Invicibility(); }

void GameController::Invicibility() { startRoutine(flicker(InvicibleTime)); }

// Switches drawing only, so a hidden dragon still moves and collides.
void GameController::setPlayerVisible(bool on) {
    auto* player = PlayerSet.get();
    if (!player) return;
    for (auto& r : player->renderers)
        if (auto* renderer = r.get()) renderer->setEnabled(on);
}

// Blinks the dragon for the given time, beginning hidden. The interval comes from InvicibleTime,
// not from seconds, so a longer revival flicker keeps the same pace and just blinks more often.
engine::Routine GameController::flicker(float seconds) {
    setPlayerVisible(false);
    bool visible = false;
    float t = 0, last = 0;
    // A designer value of 0 flickers every frame rather than dividing by zero.
    const float interval = FlickersPerSecond > 0 ? InvicibleTime / FlickersPerSecond : 0;
    while (t < seconds) {
        // With the defaults the interval is 1/45, about 0.022 s. At 60 frames a second t is 0.017
        // after one frame, too early, and 0.033 after two, so the dragon toggles every second
        // frame.
        if (t > last + interval) {
            visible = !visible;
            setPlayerVisible(visible);
            last = t;
        }
        t += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop may stop on a hidden phase, so the dragon is shown again whatever the last toggle
    // was.
    setPlayerVisible(true);
    invincible = false;
}

void GameController::reportState(nlohmann::json& level) const {
    level["number"] = GameData::CurrentLevelNumber;
    level["quick"] = GameData::IsQuickMode;
    level["health"] = CurrentBlood;
    level["maxHealth"] = MaxBlood;
    level["coins"] = CurrentCoin;
    level["fireCharges"] = AttackNumber;
    level["ended"] = GameData::GameEnd;
    // won_ is read only once the level has ended; a revival clears GameEnd, which turns "lost"
    // back into "playing".
    level["result"] = !GameData::GameEnd ? "playing" : won_ ? "won" : "lost";
}

namespace {
// The constant exists for its initializer, which adds the reporter during static initialization.
// The UI controller's reporter writes its panel into the same "level" object.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* c = e.findObjectOfType<GameController>()) c->reportState(game["level"]);
});
}  // namespace

// Members are registered under these strings, so a rename in C++ alone leaves the registered name
// as it was.
ENGINE_REGISTER(GameController, "GameController") {
    using G = GameController;
    t.field("PlayerSet", &G::PlayerSet);
    t.field("UIControl", &G::UIControl);
    t.field("AudioSet", &G::AudioSet);
    t.field("CoinAudio", &G::CoinAudio);
    t.field("HitMonster", &G::HitMonster);
    t.field("CoinLabel", &G::CoinLabel);
    t.field("MaxBloodLabel", &G::MaxBloodLabel);
    t.field("CurrentBloodLabel", &G::CurrentBloodLabel);
    t.field("BloodProgress", &G::BloodProgress);
    t.field("HealthChip", &G::HealthChip);
    t.field("UICameraSet", &G::UICameraSet);
    t.field("FireButton", &G::FireButton);
    t.field("InvicibleTime", &G::InvicibleTime);
    t.field("FlickersPerSecond", &G::FlickersPerSecond);
    t.field("RevivalGrace", &G::RevivalGrace);
    t.field("MaxBlood", &G::MaxBlood);
    t.field("CurrentBlood", &G::CurrentBlood);
    t.field("PlayerAttackPower", &G::PlayerAttackPower);
    t.field("AttackNumber", &G::AttackNumber);
    t.field("CurrentCoin", &G::CurrentCoin);
    t.field("invincible", &G::invincible);
    t.op("InitData", &G::InitData);
    t.op("SetGameCoins", &G::SetGameCoins);
    t.op("GiveCoins", &G::GiveCoins);
    t.op("HitMonsterSound", &G::HitMonsterSound);
    t.op("TakeDamage", &G::TakeDamage);
    t.op("GameLose", &G::GameLose);
    t.op("GameWin", &G::GameWin);
    // RevivalPlayer is no operation: the revive button's call reaches every behaviour of the level
    // UI that has one, and this one would stand the dragon up with full health unpaid; the UI
    // controller calls it once the diamonds are paid.
    t.op("ShowFireButton", &G::ShowFireButton);
    t.op("HideFireButton", &G::HideFireButton);
    t.op("SetAttackNumber", &G::SetAttackNumber);
    t.op("DamageEffect", &G::DamageEffect);
    t.op("Invicibility", &G::Invicibility);
}

}  // namespace dragon
