/*
 * Runs the endless mode around one moving mark, newPatternStartZ, the place in cells where the
 * next pattern begins. SpawnPattern lays patterns from that mark, one a frame, until enough lie
 * ahead of the character; FixedUpdate retires those left behind, starts SpawnPattern again when
 * the reserve runs short and shifts the world back when z grows large. LateUpdate moves the camera
 * target, counts rows and detects the end of the run. The onScreenPattern lists run parallel, one
 * entry per laid pattern, so placePattern and retire must change them together. Forward is -z
 * throughout.
 */
#include "game/tiles/modes/Game1.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/SmoothFollowCamera2D.h"
#include "game/tiles/objects/Coin.h"
#include "game/tiles/objects/Pot.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/Pattern.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix {

using engine::Vector3;

namespace {
constexpr const char* kBestKey = "EndlessBest";

// Walks up the parents from t, so t itself does not count as below itself.
bool isBelow(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = t.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}
}  // namespace

// Null when the character is gone or carries no controller; callers test for both at once.
BrixCharacterController* Game1::player() const {
    engine::GameObject* c = activeCharacter.get();
    return c ? c->getComponent<BrixCharacterController>() : nullptr;
}

void Game1::Start() {
    if (!PatternSettings::usable()) {
        // Every distance below is counted in cells: without a usable cell no run can be laid.
        engine::Log::error("Game1: {}; the endless mode does not start", PatternSettings::problem);
        return;
    }
    // The patterns are loaded before LoadGame, whose routine asks the loader for templates. With
    // no loader the routine still starts, but it leaves its loop before laying anything.
    if (PatternLoader* loader = PatternLoader::instance())
        loader->LoadPatterns();
    else
        engine::Log::error("Game1: there is no PatternLoader in the scene; no patterns can be laid");
    if (engine::Text* t = bestText.get())
        t->setText(std::to_string(platform::PlayerPrefs::GetInt(kBestKey, 0)));
    LoadGame();
}

void Game1::LoadGame() { startRoutine(SpawnPattern()); }

// The order of the tests matters: a pending start beats all, and a connector beats the three
// difficulties. Both counts therefore include the connector slots. With 60 and 100, slots 61 to
// 160 are the medium stretch, of which 20 are connectors and 80 are medium; slot 161 is the first
// hard one.
int Game1::KindOfSlot(int index, bool startPending, int easyCount, int mediumCount) {
    if (startPending) return static_cast<int>(Pattern::Type::Start);
    if (index % 5 == 0) return static_cast<int>(Pattern::Type::Connector);
    if (index <= easyCount) return static_cast<int>(Pattern::Type::Easy);
    if (index <= easyCount + mediumCount) return static_cast<int>(Pattern::Type::Medium);
    return static_cast<int>(Pattern::Type::Hard);
}

// Each lap lays at most one pattern and then waits a frame, which spreads the cost of building.
// The conditions are tested afresh on each lap, since the character moves on and patterns may be
// retired in between.
engine::Routine Game1::SpawnPattern() {
    // Counted while it runs; a routine stopped with its object needs no count any more.
    ++buildingRoutines_;
    const float u = PatternSettings::tiledSize;
    while (true) {
        // The start pattern is laid without a distance test because there is no character yet to
        // measure from. After it, the gap ahead decides: with a cell of 1, a character at -10 and
        // the mark at -60 the gap is 50, below the default 80, so another pattern is laid.
        if (!spawnStartPattern) {
            engine::GameObject* c = activeCharacter.get();
            if (!c || c->transform().position().z - newPatternStartZ * u >= patternSpawnDistance) break;
        }
        PatternLoader* loader = PatternLoader::instance();
        if (!loader) break;
        // Whatever the distances and the cell say, the screen never needs more than this.
        if (static_cast<int>(onScreenPatterns.size()) >= maxPatternsOnScreen) {
            // Warned once per run, as FixedUpdate can start this routine again on later steps
            // while the bound still holds.
            if (!warnedFull_)
                engine::Log::warning(
                    "Game1: {} patterns are laid and the run asks for more; no more are laid",
                    onScreenPatterns.size());
            warnedFull_ = true;
            break;
        }
        // The slot is used up even if no pattern can be laid for it, so a missing template cannot
        // hold the loop on the same slot.
        patternIndex += 1;
        numberOfPatternsAdded += 1;
        // The top entrances of the pattern laid last, passed to the loader when it picks the easy,
        // medium or hard one that follows; -1 when nothing is laid.
        const int m = onScreenPatternEntrances.empty() ? -1 : onScreenPatternEntrances.back();
        engine::TemplateRef t;
        switch (static_cast<Pattern::Type>(
            KindOfSlot(patternIndex, spawnStartPattern, numberOfEasyPatterns, numberOfMediumPatterns))) {
            case Pattern::Type::Start:
                t = loader->GetStartPattern();
                spawnStartPattern = false;
                break;
            case Pattern::Type::Connector:
                t = loader->GetConnectorPattern();
                break;
            case Pattern::Type::Easy:
                t = loader->GetEasyPattern(m);
                break;
            case Pattern::Type::Medium:
                t = loader->GetMediumPattern(m);
                break;
            default:
                t = loader->GetHardPattern(m);
                break;
        }
        // The pattern comes first: createCharacter looks for the Start_Symbol that the start
        // pattern brings.
        placePattern(t);
        if (spawnCharacter) createCharacter();
        co_await engine::NextFrame{};
    }
    --buildingRoutines_;
}

void Game1::placePattern(const engine::TemplateRef& tpl) {
    engine::GameObject* container = patternParentContainer.get();
    if (!tpl || !container) {
        // Nothing to lay: the row stays empty and the run goes on with the next slot.
        engine::Log::error("Game1: no pattern for slot {}", patternIndex);
        return;
    }
    engine::GameObject* copy = engine().instantiate(*tpl, &container->transform());
    if (!copy) return;
    copy->setName(tpl->name());
    Pattern* pattern = copy->getComponent<Pattern>();
    if (!pattern) {
        engine::Log::error("Game1: '{}' has no Pattern; left out", tpl->name());
        engine().destroyImmediate(copy);
        return;
    }
    // The mark moves by exactly g cells in two halves, with the pattern's centre placed between
    // them. From 0, an odd g of 5 puts the centre at -2.5 and the mark at -5. An even g of 4 is
    // centred half a cell nearer, at 0.5 - 2 = -1.5, and the mark still ends at -4, because the
    // half cell is taken back below.
    const int g = pattern->gridZ;
    const bool even = g % 2 == 0;
    const float u = PatternSettings::tiledSize;
    if (even) newPatternStartZ += 0.5f;
    newPatternStartZ -= static_cast<float>(g) / 2.0f;
    copy->transform().setLocalPosition(Vector3(0, 0, newPatternStartZ * u));
    // Holds the tiles of the newest pattern only. They are initialized after the copy has its
    // position and before it joins the on-screen lists.
    levelTiles.clear();
    for (LevelTiles* t : copy->getComponentsInChildren<LevelTiles>(false)) levelTiles.emplace_back(t);
    for (auto& h : levelTiles)
        if (LevelTiles* t = h.get()) t->Initialize();
    newPatternStartZ -= static_cast<float>(g) / 2.0f;
    if (even) newPatternStartZ -= 0.5f;
    onScreenPatterns.emplace_back(copy);
    // An offset from the pattern's centre to one row past its far end, for example -(5 / 2 + 1) =
    // -3.5 for five rows of cell size 1. Being relative, it stays valid when shiftWorld moves the
    // pattern.
    onScreenPatternEdges.push_back(-(static_cast<float>(g) / 2.0f + 1) * u);
    onScreenPatternEntrances.push_back(pattern->topEntrances);
    // Each coin and pot may show its score label at once: the pool holds one for each while the
    // pattern is on screen, made now rather than at the pickup.
    const auto labels = static_cast<int>(copy->getComponentsInChildren<Coin>(true).size() +
                                         copy->getComponentsInChildren<Pot>(true).size());
    onScreenPatternLabels_.push_back(labels);
    holdLabels(labels);
}

// A positive count reserves labels and a negative one gives them back. heldLabels_ changes only
// when the pool was really told, so passing -heldLabels_ returns exactly what is outstanding and
// leaves zero.
void Game1::holdLabels(int count) {
    BrixObjectPool* pool = BrixObjectPool::instance();
    if (!pool || !purse.floatingTextTemplate || count == 0) return;
    pool->ReserveObjects(purse.floatingTextTemplate, count);
    heldLabels_ += count;
}

// Returns what the patterns still on screen hold. After RestartGame the total is already zero and
// this does nothing.
void Game1::OnDestroy() {
    holdLabels(-heldLabels_);
    onScreenPatternLabels_.clear();
}

void Game1::createCharacter() {
    engine::GameObject* container = patternParentContainer.get();
    if (!characterTemplate || !container) return;
    engine::GameObject* character =
        engine().instantiate(*characterTemplate, Vector3(0), engine::math::euler(initialCharacterRotation));
    if (!character) return;
    // Cleared only once a character exists; from then on SpawnPattern lays patterns without making
    // another.
    spawnCharacter = false;
    // The world position is kept here, and the start position is set below in world space, so the
    // container's own placement does not offset the character.
    character->transform().setParent(&container->transform(), true);
    activeCharacter = character;
    if (auto* c = character->getComponent<BrixCharacterController>()) c->movementStyle = movementStyle;
    if (auto* p = character->getComponent<BrixPlayerController>()) p->tapToMove = false;
    Vector3 at(0);
    if (engine::GameObject* start = engine().find("Start_Symbol"))
        at = start->transform().position();
    else
        engine::Log::info("Game1: the start pattern has no Start_Symbol; the character starts at the origin");
    character->transform().setPosition(at + Vector3(0, PatternSettings::playerYOffset, 0));
    // The zero line of the score: LateUpdate counts rows from this z, and shiftWorld moves it
    // along with the world.
    characterInitialPosition = at.z;
    if (engine::GameObject* target = cameraTarget.get()) {
        // The target starts on the character, so the camera has no gap to close when the run
        // begins.
        target->transform().setPosition(character->transform().position());
        if (engine::Camera* cam = engine::Camera::main())
            if (auto* follow = cam->gameObject().getComponent<SmoothFollowCamera2D>())
                follow->target = target;
    }
}

void Game1::StartGame() {
    BrixCharacterController* c = player();
    // A second call, or one made before the character exists, changes nothing and plays no sound.
    if (!c || gameStarted) return;
    c->activate = true;
    gameStarted = true;
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(buttonClip);
        a->play();
    }
}

void Game1::StartHopping() {
    // The style is set before StartGame raises gameStarted, and a run already under way keeps the
    // style it has.
    if (BrixCharacterController* c = player(); c && !gameStarted) {
        c->movementStyle = MovementStyle::CONTINUOS_JUMP;
        c->jump = true;  // the motor reads the style's arc from here once it has started
    }
    StartGame();
}

// Runs only between StartGame and the end of the run; gameOver closes it, so each ending is
// handled once.
void Game1::LateUpdate() {
    if (!gameStarted || gameOver) return;
    engine::GameObject* character = activeCharacter.get();
    if (!character) {
        // Set at once and not left to the delayed GameOver, or every frame of the delay would
        // schedule another. GameOver records the score again, which is harmless because the stored
        // best is then no longer beaten.
        gameOver = true;
        recordBest();
        invoke("GameOver", gameOverMenuDelay);
        return;
    }
    const float u = PatternSettings::tiledSize;
    const Vector3 at = character->transform().position();
    if (engine::Camera* cam = engine::Camera::main()) {
        // The tested point lies half a cell ahead of the character. Only the right and top edges
        // of the view end the run, as viewport coordinates reach 1 there.
        const Vector3 v = cam->worldToViewportPoint(at + Vector3(0, 0, -0.5f * u));
        if (v.x > 1 || v.y > 1) {
            if (BrixCharacterController* c = player()) c->activate = false;
            GameOver();
        }
    }
    const float dt = engine::Time::deltaTime();
    if (engine::GameObject* target = cameraTarget.get()) {
        engine::Transform& t = target->transform();
        t.translate(Vector3(0, 0, -cameraTargetSpeed * dt), engine::Transform::Space::Self);
        const float tz = t.position().z;
        // A character ahead of the target pulls it along in proportion to the lead: at speed 4
        // with a lead of 3 units, the target moves at about 7 units a second. It is not pulled
        // back when the character lags.
        if (at.z < tz) t.translate(Vector3(0, 0, -dt * (tz - at.z)), engine::Transform::Space::Self);
    }
    // With a start at 0, a cell of 1 and the character at -7.4, floor(7.4) gives 7 full rows. The
    // score takes only higher values, so stepping back costs nothing.
    const int rows = static_cast<int>(std::floor((characterInitialPosition - at.z) / u));
    if (rows > score) {
        score = rows;
        if (engine::Text* t = scoreText.get()) t->setText(std::to_string(score));
    }
}

void Game1::GameOver() {
    if (engine::GameObject* p = gameOverPanel.get()) p->setActive(true);
    gameOver = true;
    recordBest();
}

void Game1::reportState(nlohmann::json& mode) const {
    const BrixCharacterController* c = player();
    mode["rows"] = score;
    mode["gold"] = purse.gold;
    mode["lives"] = c ? c->lives : 0;
    mode["started"] = gameStarted;
    mode["gameOver"] = gameOver;
    mode["gameOverMenu"] = gameOverPanel && gameOverPanel->activeSelf();
}

// Writes the stored best only when it is beaten, but fills both labels in either case. It may be
// called more than once for the same run.
void Game1::recordBest() {
    const int best = platform::PlayerPrefs::GetInt(kBestKey, 0);
    if (score > best) {
        platform::PlayerPrefs::SetInt(kBestKey, score);
        platform::PlayerPrefs::Save();
    }
    if (engine::Text* t = bestText.get()) t->setText(std::to_string(std::max(best, score)));
    if (engine::Text* t = gameOverScoreText.get()) t->setText(std::to_string(score));
}

void Game1::FixedUpdate() {
    engine::GameObject* character = activeCharacter.get();
    if (!gameStarted || gameOver || !character) return;
    const float u = PatternSettings::tiledSize;
    const float characterZ = character->transform().position().z;
    engine::Camera* cam = engine::Camera::main();
    // At most one pattern is retired per step: retire erases from the lists being walked, so the
    // loop has to stop after it. Others that are due follow on later steps.
    for (size_t i = 0; i < onScreenPatterns.size(); ++i) {
        engine::GameObject* pattern = onScreenPatterns[i].get();
        // The object was destroyed elsewhere, but its entries remain; retire drops them so that
        // the lists stay aligned.
        if (!pattern) {
            retire(i);
            break;
        }
        const Vector3 p = pattern->transform().position();
        // A point one cell outside the pattern on the -x side, at its far end. The pattern counts
        // as out of view when even this point has passed the right edge of the screen.
        const Vector3 probe(p.x - u * (static_cast<float>(PatternSettings::gridX) * 0.5f + 1), p.y,
                            p.z + onScreenPatternEdges[i]);
        const bool outOfView = cam && cam->worldToViewportPoint(probe).x > 1;
        // With the character at -100 and the far end at -58, the pattern is 42 units behind and
        // goes at the default of 40. This test works without a camera too.
        const bool farBehind = probe.z - characterZ > retireDistanceBehind;
        if (outOfView || farBehind) {
            retire(i);
            break;
        }
    }
    const float z = character->transform().position().z;
    // A step that shifts the world does not also start laying; the next step measures the gap with
    // the new coordinates. Laying starts below newSpawnDistance and goes on to
    // patternSpawnDistance, by default from 30 up to 80, so the routine is not started for each
    // single pattern.
    if (z < -2000)
        shiftWorld(z);
    else if (z - newPatternStartZ * u < newSpawnDistance)
        startRoutine(SpawnPattern());
}

void Game1::retire(size_t i) {
    // Fetched before the erasures, after which index i belongs to the next pattern.
    engine::GameObject* pattern = onScreenPatterns[i].get();
    const auto at = static_cast<std::ptrdiff_t>(i);
    onScreenPatterns.erase(onScreenPatterns.begin() + at);
    onScreenPatternEdges.erase(onScreenPatternEdges.begin() + at);
    onScreenPatternEntrances.erase(onScreenPatternEntrances.begin() + at);
    if (i < onScreenPatternLabels_.size()) {
        holdLabels(-onScreenPatternLabels_[i]);
        onScreenPatternLabels_.erase(onScreenPatternLabels_.begin() + at);
    }
    if (!pattern) return;
    engine::GameObject* container = patternParentContainer.get();
    // Released before it is destroyed, while its objects still exist. The character is passed
    // along because it may be standing under one of this pattern's tiles.
    BoardManager::ReleasePattern(*pattern, false, activeCharacter.get(),
                                 container ? &container->transform() : nullptr);
    engine().destroy(pattern);
}

// Moves everything by -z, which brings the character to z = 0 and keeps all distances. If it stood
// at -2001 with the mark at -2050 and a cell of 1, the mark becomes -49, still 49 cells ahead.
void Game1::shiftWorld(float z) {
    const Vector3 by(0, 0, -z);
    std::vector<engine::Transform*>& moved = shifted_;
    moved.clear();
    // Room for every pattern plus the camera, the camera target and the character.
    moved.reserve(onScreenPatterns.size() + 3);
    if (engine::Camera* cam = engine::Camera::main()) moved.push_back(&cam->transform());
    for (auto& h : onScreenPatterns)
        if (engine::GameObject* p = h.get()) moved.push_back(&p->transform());
    if (engine::GameObject* t = cameraTarget.get()) moved.push_back(&t->transform());
    if (engine::GameObject* c = activeCharacter.get()) moved.push_back(&c->transform());
    // An object under another one that moves (the character on a pattern's tile) moves with it, once.
    for (engine::Transform* t : moved) {
        bool carried = false;
        for (engine::Transform* other : moved)
            if (other != t && isBelow(*t, *other)) carried = true;
        if (!carried) t->setPosition(t->position() + by);
    }
    // Shifted like the objects, so the row count is unchanged: a start at 0 becomes 2001 while the
    // character goes from -2001 to 0.
    characterInitialPosition -= z;
    // The mark is counted in cells, hence the division; the shift itself is in world units.
    newPatternStartZ -= z / PatternSettings::tiledSize;
}

void Game1::RestartGame() {
    // A scene change is already under way, so a second press of this button or of the title one is
    // ignored.
    if (leaving_) return;
    leaving_ = true;
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(buttonClip);
        a->play();
    }
    // A paused run would otherwise open paused.
    engine::Time::setTimeScale(1);
    if (engine::GameObject* c = activeCharacter.get()) {
        // Taken out of the pattern it may stand on before the patterns are released, which is why
        // ReleasePattern gets no character below.
        c->transform().setParent(nullptr, true);
        engine().destroy(c);
    }
    for (size_t i = onScreenPatterns.size(); i-- > 0;) {
        engine::GameObject* pattern = onScreenPatterns[i].get();
        if (pattern) {
            BoardManager::ReleasePattern(*pattern, false, nullptr, nullptr);
            engine().destroy(pattern);
        }
    }
    onScreenPatterns.clear();
    onScreenPatternEdges.clear();
    onScreenPatternEntrances.clear();
    // Given back in one go for all patterns, since the entries are dropped without passing through
    // retire.
    holdLabels(-heldLabels_);
    onScreenPatternLabels_.clear();
    if (engine::GameObject* p = gameOverPanel.get()) p->setActive(false);
    engine().loadScene("Game1");
}

// Unlike RestartGame it clears no patterns itself; the labels they hold are given back in
// OnDestroy.
void Game1::BackToTitle() {
    if (leaving_) return;
    leaving_ = true;
    engine::Time::setTimeScale(1);
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(buttonClip);
        a->play();
    }
    engine().loadScene(titleScene);
}

// A toggle: a scale of practically zero becomes 1 and anything else becomes 0, so resuming gives
// normal speed whatever the scale was before.
void Game1::Pause() { engine::Time::setTimeScale(std::fabs(engine::Time::timeScale()) < 1e-6f ? 1 : 0); }

void Game1::SmashedPot(Vector3 position) { purse.SmashedPot(engine(), myAudio.get(), position); }
void Game1::PickedUpCoin(Vector3 position) { purse.PickedUpCoin(engine(), myAudio.get(), position); }

namespace {
// Registered while the program's statics are initialized. In a scene without this mode the report
// gets no "endless" entry.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* mode = e.findObjectOfType<Game1>()) mode->reportState(game["endless"]);
});
}  // namespace

// These strings tie scene data to the members, so renaming one breaks the scenes that use it. The
// purse's fields are registered flat, as if they were the mode's own.
ENGINE_REGISTER(Game1, "Game1") {
    t.field("characterTemplate", &Game1::characterTemplate);
    t.field("movementStyle", &Game1::movementStyle);
    t.field("initialCharacterRotation", &Game1::initialCharacterRotation);
    t.field("cameraTarget", &Game1::cameraTarget);
    t.field("cameraTargetSpeed", &Game1::cameraTargetSpeed);
    t.field("patternParentContainer", &Game1::patternParentContainer);
    t.field("patternSpawnDistance", &Game1::patternSpawnDistance);
    t.field("newSpawnDistance", &Game1::newSpawnDistance);
    t.field("retireDistanceBehind", &Game1::retireDistanceBehind);
    t.field("maxPatternsOnScreen", &Game1::maxPatternsOnScreen);
    t.field("scoreText", &Game1::scoreText);
    t.field("goldText", &Game1::purse, &GoldPurse::goldText);
    t.field("bestText", &Game1::bestText);
    t.field("gameOverScoreText", &Game1::gameOverScoreText);
    t.field("potScore", &Game1::purse, &GoldPurse::potScore);
    t.field("coinScore", &Game1::purse, &GoldPurse::coinScore);
    t.field("uiCanvas", &Game1::purse, &GoldPurse::uiCanvas);
    t.field("gameOverPanel", &Game1::gameOverPanel);
    t.field("floatingTextTemplate", &Game1::purse, &GoldPurse::floatingTextTemplate);
    t.field("numberOfEasyPatterns", &Game1::numberOfEasyPatterns);
    t.field("numberOfMediumPatterns", &Game1::numberOfMediumPatterns);
    // The names do not tell which sound is which: pickup1 is the coin's clip and pickup2 the
    // pot's.
    t.field("pickup1", &Game1::purse, &GoldPurse::coinClip);
    t.field("pickup2", &Game1::purse, &GoldPurse::potClip);
    t.field("buttonClip", &Game1::buttonClip);
    t.field("myAudio", &Game1::myAudio);
    t.field("gameOverMenuDelay", &Game1::gameOverMenuDelay);
    t.field("titleScene", &Game1::titleScene);
    t.op("StartGame", &Game1::StartGame);
    t.op("StartHopping", &Game1::StartHopping);
    t.op("RestartGame", &Game1::RestartGame);
    t.op("Pause", &Game1::Pause);
    t.op("LoadGame", &Game1::LoadGame);
    // LateUpdate also uses this name, to invoke the delayed end of the run.
    t.op("GameOver", &Game1::GameOver);
    t.op("BackToTitle", &Game1::BackToTitle);
    t.op("SmashedPot", &Game1::SmashedPot);
    t.op("PickedUpCoin", &Game1::PickedUpCoin);
}

}  // namespace Brix
