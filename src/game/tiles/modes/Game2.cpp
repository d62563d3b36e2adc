/*
 * Carries a player through repeated loads of one scene. StartGame schedules InitGame, which finds
 * the scene's board and labels and has the board built; ReachedGoal and RestartGame clear it and
 * schedule ReloadLevel, and the load comes back through sceneLoaded, which raises the level and
 * schedules InitGame again. Two flags keep that cycle in order: doingSetup stops Update from
 * looking for a lost player, and reloadPending_ refuses further goals and restarts until the load
 * arrives. Handles to scene objects are looked up again after a load, while level and purse carry
 * over.
 */
#include "game/tiles/modes/Game2.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix {
namespace {

// Gives null both for a missing object and for one without a Text, so a scene may lack a label and
// callers test the result.
engine::Text* textOf(engine::Engine& e, std::string_view name) {
    engine::GameObject* g = e.find(name);
    return g ? g->getComponent<engine::Text>() : nullptr;
}

void setLocalPosition(engine::GameObject* g, const engine::Vector3& p) {
    if (g) g->transform().setLocalPosition(p);
}

}  // namespace

// An instance that fails the claim stops here without subscribing, so its sceneLoadedId_ stays -1
// and OnDestroy has nothing to remove.
void Game2::Awake() {
    if (!claim(*this, true)) return;
    initialCameraPosition = transform().position();
    // The callback holds a handle rather than a bare this, so a load reported after the mode is
    // gone finds null and does nothing.
    sceneLoadedId_ = engine().onSceneLoaded([self = engine::Handle<Game2>(this)](const std::string& name) {
        if (Game2* g = self.get()) g->sceneLoaded(name);
    });
}

void Game2::OnDestroy() {
    if (sceneLoadedId_ >= 0) engine().removeSceneLoaded(sceneLoadedId_);
    release(*this);
}

void Game2::Start() {
    if (instance() != this) return;
    engine().collectUnused();
    menuPanel = engine().find("MenuPanel");
    setLocalPosition(menuPanel.get(), engine::Vector3(0));
    levelText = textOf(engine(), "Text_LevelNumber");
    if (engine::Text* t = levelText.get()) t->setText("Level " + std::to_string(level));
}

// The level is counted here, not in ReachedGoal, so each reload of a started game moves it on by
// exactly one. Before StartGame only the wiring is adopted and the level stays.
void Game2::sceneLoaded(const std::string& name) {
    if (instance() != this || leaving_) return;
    if (name != "Game2") {
        // Another scene took over without BackToTitle: the mode (and the camera it sits on) goes.
        leaving_ = true;
        engine().destroy(&transform().root().gameObject());
        return;
    }
    // From here ReachedGoal and RestartGame are accepted again.
    reloadPending_ = false;
    adoptHubWiring();
    if (!gameStarted) return;
    // After clearing level 3 this gives 4; RestartGame leaves 0 behind, which gives 1.
    level += 1;
    transform().setPosition(initialCameraPosition);
    levelText = textOf(engine(), "Text_LevelNumber");
    if (engine::Text* t = levelText.get()) t->setText("Level " + std::to_string(level));
    invoke("InitGame", 1);
}

// Rebinds the hub's saved listeners to this object. A listener with a live target is recognised by
// the Game2 on that target; one whose target is gone, only by an operation name that Game2
// registers.
void Game2::adoptHubWiring() {
    BrixManager* hub = BrixManager::instance();
    if (!hub) return;
    const engine::TypeInfo* mine = engine::TypeRegistry::instance().find("Game2");
    engine::EventListBase* lists[] = {&hub->nextLevelEvents, &hub->potSmashEvents, &hub->coinPickupEvents,
                                      &hub->lifeLostEvents, &hub->playerDeadEvents};
    for (engine::EventListBase* list : lists)
        for (engine::PersistentListener& l : list->persistent()) {
            engine::GameObject* target = l.target.get();
            if (target == &gameObject()) continue;
            // The scene aimed its wiring at its own copy of the mode, which is gone or going.
            const bool aimedAtCopy = target ? target->getComponent<Game2>() != nullptr
                                            : mine && mine->findOperation(l.operation) != nullptr;
            if (!aimedAtCopy) continue;
            l.target = &gameObject();
            // A listener with a live target but no component keeps that form and gets only the new
            // target; otherwise component and operation are bound afresh to this instance.
            if (l.component || !target) {
                l.component = this;
                l.resolved = mine ? mine->findOperation(l.operation) : nullptr;
            }
        }
}

// The same audio source is handed to the purse for pots and coins, so the clip is set before every
// play.
void Game2::playButton() {
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(buttonClip);
        a->play();
    }
}

void Game2::StartGame() {
    // A second click would set up a second board and a second player over the first.
    if (gameStarted) return;
    if (!PatternSettings::usable()) {
        engine::Log::error("Game2: {}; the board levels stay on their menu", PatternSettings::problem);
        return;
    }
    // Set only after the settings check, so a refused start leaves the button usable. It also lets
    // sceneLoaded start counting levels.
    gameStarted = true;
    setLocalPosition(menuPanel.get(), engine::Vector3(0, -800, 0));
    invoke("InitGame", 1);
    playButton();
}

// Patterns are loaded before SetupScene, and the purse gets its new label and canvas before show.
// If the board builder is missing, doingSetup stays true and Update does not mistake that for a
// lost player.
void Game2::InitGame() {
    engine::Engine& e = engine();
    engine::GameObject* builder = e.find("BoardManager");
    BoardManager* board = builder ? builder->getComponent<BoardManager>() : nullptr;
    if (!board) {
        engine::Log::error(
            "Game2: the scene has no object BoardManager with a BoardManager; no board for level {}", level);
        return;
    }
    // One board per scene load: a set-up that comes again (a late delayed call) builds nothing more.
    if (board->activeCharacter || !board->spawnedPatterns.empty()) return;
    // Update watches the player from now on, so a SetupScene that yields no character leads to
    // GameOver on the next Update.
    doingSetup = false;
    boardScript = board;
    purse.uiCanvas = e.find("UI");
    levelPanel = e.find("LevelPanel");
    gameOverPanel = e.find("GameOver");
    scoreText = textOf(e, "Text_Score");
    purse.goldText = textOf(e, "Text_Gold");
    // This label shows the level number; gold has its own label through the purse.
    if (engine::Text* t = scoreText.get()) t->setText(std::to_string(level));
    purse.show();
    if (PatternLoader* loader = PatternLoader::instance()) loader->LoadPatterns();
    board->SetupScene(level);
    if (engine::GameObject* c = board->activeCharacter.get())
        if (auto* player = c->getComponent<BrixCharacterController>()) {
            player->activate = true;
            showHearts(player->lives);
        }
    if (engine::GameObject* p = levelPanel.get()) p->setActive(false);
}

void Game2::ReachedGoal() {
    BoardManager* board = boardScript.get();
    // The goal reported again after the board was cleared has nothing left to clear.
    if (!board || reloadPending_) return;
    // The title shows the highest level a player has cleared: setting a level up is no record.
    if (level > platform::PlayerPrefs::GetInt("BoardBest", 0)) {
        // With a stored best of 4, clearing level 5 writes 5, while clearing level 4 again writes
        // nothing.
        platform::PlayerPrefs::SetInt("BoardBest", level);
        platform::PlayerPrefs::Save();
    }
    if (engine::Text* t = levelText.get()) t->setText("");
    if (engine::GameObject* p = levelPanel.get()) p->setActive(true);
    // Must be true while the board is cleared, or Update could read the vanished character as a
    // death.
    doingSetup = true;
    board->ClearBoard();
    boardScript.reset();
    reloadPending_ = true;
    invoke("ReloadLevel", 0.5f);
}

void Game2::ReloadLevel() { engine().loadScene("Game2"); }

void Game2::RestartGame() {
    // Only once per load: a second click would clear a board that is gone and load twice.
    if (reloadPending_ || !gameStarted) return;
    reloadPending_ = true;
    // A paused game would never reach its delayed reload.
    engine::Time::setTimeScale(1);
    // A set-up still waiting from StartGame or sceneLoaded could otherwise build a board in the
    // short time before the reload.
    cancelInvoke("InitGame");
    setLocalPosition(gameOverPanel.get(), engine::Vector3(0, -800, 0));
    gameOverShown_ = false;
    // sceneLoaded adds one, so the next board is level 1.
    level = 0;
    purse.gold = 0;
    if (BoardManager* board = boardScript.get()) board->ClearBoard();
    boardScript.reset();
    doingSetup = true;
    invoke("ReloadLevel", 0.125f);
    playButton();
}

// Detects death by the character's handle going empty while the board is still there. GameOver
// sets doingSetup, so this fires once per board.
void Game2::Update() {
    if (doingSetup) return;
    BoardManager* board = boardScript.get();
    if (board && !board->activeCharacter) GameOver();
}

void Game2::PlayerLifeLost(int currentLives) { showHearts(currentLives); }

// With lives at 2 and three children, indices 0 and 1 are shown and 2 is hidden; zero hides them
// all, and a number above the child count shows them all.
void Game2::showHearts(int lives) {
    engine::GameObject* hearts = engine().find("UI/Hearts");
    if (!hearts) return;
    for (int i = 0; i < hearts->transform().childCount(); ++i)
        hearts->transform().child(i)->gameObject().setActive(i < lives);
}

void Game2::GameOver() {
    showHearts(0);
    doingSetup = true;
    setLocalPosition(gameOverPanel.get(), engine::Vector3(0));
    gameOverShown_ = true;
}

void Game2::reportState(nlohmann::json& mode) const {
    const BoardManager* board = boardScript.get();
    const engine::GameObject* hero = board ? board->activeCharacter.get() : nullptr;
    const auto* c = hero ? hero->getComponent<BrixCharacterController>() : nullptr;
    mode["level"] = level;
    mode["gold"] = purse.gold;
    mode["lives"] = c ? c->lives : 0;
    mode["started"] = gameStarted;
    mode["gameOverMenu"] = gameOverShown_;
}

// Toggles between stopped and normal speed. Any speed other than zero becomes 0, and resuming
// gives 1, so a speed of 0.5 is not remembered.
void Game2::Pause() { engine::Time::setTimeScale(std::fabs(engine::Time::timeScale()) < 1e-6f ? 1 : 0); }

void Game2::BackToTitle() {
    if (leaving_) return;
    // Set before the title loads, so sceneLoaded returns early instead of destroying the root a
    // second time.
    leaving_ = true;
    engine::Time::setTimeScale(1);
    // Without a name this drops both a waiting InitGame and a waiting ReloadLevel.
    cancelInvoke();
    playButton();
    engine().destroy(&transform().root().gameObject());
    engine().loadScene(titleScene);
}

void Game2::SmashedPot(engine::Vector3 position) { purse.SmashedPot(engine(), myAudio.get(), position); }
void Game2::PickedUpCoin(engine::Vector3 position) { purse.PickedUpCoin(engine(), myAudio.get(), position); }

namespace {
// Initialising this constant performs the registration. The "boards" entry is only created when a
// Game2 exists.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* mode = e.findObjectOfType<Game2>()) mode->reportState(game["boards"]);
});
}  // namespace

// adoptHubWiring looks operations up in this table, and the delayed calls use the names InitGame
// and ReloadLevel, so renaming an entry means changing those strings too.
ENGINE_REGISTER(Game2, "Game2") {
    t.field("floatingTextTemplate", &Game2::purse, &GoldPurse::floatingTextTemplate);
    t.field("pickup1", &Game2::purse, &GoldPurse::coinClip);
    t.field("pickup2", &Game2::purse, &GoldPurse::potClip);
    t.field("buttonClip", &Game2::buttonClip);
    t.field("myAudio", &Game2::myAudio);
    t.field("potScore", &Game2::purse, &GoldPurse::potScore);
    t.field("coinScore", &Game2::purse, &GoldPurse::coinScore);
    t.field("titleScene", &Game2::titleScene);
    t.op("StartGame", &Game2::StartGame);
    t.op("InitGame", &Game2::InitGame);
    t.op("ReachedGoal", &Game2::ReachedGoal);
    t.op("ReloadLevel", &Game2::ReloadLevel);
    t.op("RestartGame", &Game2::RestartGame);
    t.op("GameOver", &Game2::GameOver);
    t.op("Pause", &Game2::Pause);
    t.op("BackToTitle", &Game2::BackToTitle);
    t.op("SmashedPot", &Game2::SmashedPot);
    t.op("PickedUpCoin", &Game2::PickedUpCoin);
    t.op("PlayerLifeLost", &Game2::PlayerLifeLost);
}

}  // namespace Brix
