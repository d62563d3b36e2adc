#include "game/tiles/modes/Game3.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/ScreenFader.h"
#include "game/tiles/objects/Bullet.h"
#include "game/tiles/objects/FloatingText.h"
#include "game/tiles/patterns/BoardManager.h"
#include "game/tiles/patterns/Pattern.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix {
namespace {

using engine::Tween;
using engine::Vector3;

// The elastic curves take their swing as a multiple of the change and their period as a share of
// the duration; the designer's values are in the title's own units and in seconds.
Tween& elastic(Tween& t, float change, float amplitude, float period, float duration) {
    const float swing = std::fabs(change) > 0 ? amplitude / std::fabs(change) : 1;
    return t.setElastic(swing, duration > 0 ? period / duration : 0);
}

// A model the pool made goes back to it. A tile's own model (its first child in the template) was
// never the pool's: parked there it could never be taken again and the pool would grow by it with
// every floor, so it goes with its pattern instead.
void retireModel(LevelTiles& tile) {
    engine::GameObject* model = tile.myModel.get();
    if (model && tile.levelTileTemplate && model->name() == tile.levelTileTemplate->name())
        tile.ReleaseModel();
    else
        tile.myModel.reset();
}

bool isBelow(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

engine::Transform* Game3::currentContainer() const {
    if (currentPatternContainer < 0 || currentPatternContainer >= static_cast<int>(patternContainers.size()))
        return nullptr;
    engine::GameObject* g = patternContainers[static_cast<size_t>(currentPatternContainer)].get();
    return g ? &g->transform() : nullptr;
}

engine::Transform* Game3::previousContainer() const {
    const int i = (currentPatternContainer + 1) % 2;
    if (i >= static_cast<int>(patternContainers.size())) return nullptr;
    engine::GameObject* g = patternContainers[static_cast<size_t>(i)].get();
    return g ? &g->transform() : nullptr;
}

BrixCharacterController* Game3::characterController() const {
    engine::GameObject* c = activeCharacter.get();
    return c ? c->getComponent<BrixCharacterController>() : nullptr;
}

void Game3::Start() {
    engine().collectUnused();
    if (initialAudioListenerSound < 0) initialAudioListenerSound = engine::AudioListener::volume();
    engine::AudioListener::setVolume(0);
    if (engine::GameObject* title = gameTitle.get()) {
        const float from = title->transform().localPosition().y;
        elastic(engine::Tweens::localMoveY(title, 0, 2).setEase(engine::Ease::OutElastic), -from, 20, 0.625f,
                2);
    }
    if (PatternLoader* loader = PatternLoader::instance())
        loader->LoadPatterns();
    else
        engine::Log::error("Game3: there is no PatternLoader in the scene; the floors cannot be built");
    if (engine::Camera* cam = engine::Camera::main()) initialCameraPosition = cam->transform().position();
    // The x margins are given for a 4:3 screen; a narrower screen needs them wider.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w > 0 && h > 0) {
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        camPadXMax *= widthToHeightRatio / aspect;
        camPadXMin *= widthToHeightRatio / aspect;
    }
    if (auto* t = floorText.get()) t->setText("FLOOR " + std::to_string(floor));
    if (auto* t = textBestFloorMainMenu.get()) t->setText("BEST " + std::to_string(GetHighScore(0)));
    if (auto* t = goldText.get()) t->setText("0");
    BrixCharacterController::flipVerticalInput = flipVerticalInput;
    BrixCharacterController::flipHorizontalInput = flipHorizontalInput;
    if (auto* t = debugText.get()) t->setText(PatternSettings::patternPath);
}

void Game3::Update() {
    if (minGameTitleDisplayTime >= 0) {
        minGameTitleDisplayTime -= engine::Time::deltaTime();
        return;
    }
    if (patternsLoaded) return;
    PatternLoader* loader = PatternLoader::instance();
    if (!loader || !loader->patternsLoaded) return;
    patternsLoaded = true;
    // What a floor cannot be built without: the mode stays on its title rather than build half a floor.
    const std::pair<const PatternLoader::TemplateList*, const char*> needed[] = {
        {&loader->introductoryPatterns, "Introductory"},
        {&loader->startPatterns, "Start"},
        {&loader->endPatterns, "End"},
        {&loader->connectorPatterns, "Connector"}};
    bool complete = true;
    for (const auto& [list, kind] : needed)
        if (list->empty()) {
            engine::Log::error("Game3: the catalogue has no {} patterns; the floors mode stays on its title",
                               kind);
            complete = false;
        }
    if (!PatternSettings::usable()) {
        engine::Log::error("Game3: {}; the floors mode stays on its title", PatternSettings::problem);
        complete = false;
    }
    if (currentContainer() == nullptr || previousContainer() == nullptr) {
        engine::Log::error("Game3: two pattern containers are needed; the floors mode stays on its title");
        complete = false;
    }
    if (complete) ShowGameMenu();
}

void Game3::ShowGameMenu() {
    SpawnIntroductoryPattern();
    SetupCamera();
    if (engine::GameObject* title = gameTitle.get())
        engine::Tweens::localMoveY(title, 250, 0.65f)
            .setDelay(0.125f)
            .setEase(engine::Ease::InBack)
            .setOvershoot(2);
    tweenOverlayAlpha(0, 1, true);
    startRoutine(FadeSoundIn(0.65f));
    menuShown_ = true;
}

void Game3::tweenOverlayAlpha(float alpha, float duration, bool hideWhenDone) {
    engine::Image* overlay = mainMenuOverlay.get();
    if (!overlay) return;
    engine::Tweens::cancel(overlay->gameObject());
    Tween& t = engine::Tweens::alphaTo(overlay, alpha, duration).setEase(engine::Ease::InOutExpo);
    if (hideWhenDone)
        t.onComplete([self = engine::Handle<Game3>(this)] {
            if (Game3* g = self.get()) g->HideOverlay();
        });
}

void Game3::HideOverlay() {
    if (engine::Image* overlay = mainMenuOverlay.get()) overlay->gameObject().setActive(false);
}

void Game3::StartGame() {
    // The character is made with the menu; a tap before it (or a second tap) does nothing.
    BrixCharacterController* c = characterController();
    if (!menuShown_ || !c || c->activate) return;
    if (engine::GameObject* title = gameTitle.get()) {
        const float from = title->transform().localPosition().y;
        elastic(engine::Tweens::localMoveY(title, 500, 0.5f).setEase(engine::Ease::InElastic), 500 - from, 20,
                0.625f, 0.5f);
    }
    c->activate = true;
    started_ = true;
    if (auto* g = tapToStartButton.get()) g->setActive(false);
    if (auto* g = settingsButton.get()) g->setActive(false);
    if (auto* t = textBestFloorMainMenu.get()) t->gameObject().setActive(false);
    if (auto* g = textFloor.get()) g->setActive(true);
    if (auto* g = hearts.get()) g->setActive(true);
}

// ---- the floor change -------------------------------------------------------------------------

void Game3::NextLevel() {
    // A goal reported again while the floors slide would build a third floor over the two.
    if (interFloorTransition) {
        engine::Log::info("Game3: a floor change is running; the level end is ignored");
        return;
    }
    if (!activeCharacter) return;
    currentPatternContainer = (currentPatternContainer + 1) % 2;
    CreateFloor();
    interFloorTransition = true;
    SetupCamera();
    floor += 1;
    StopAudioWhileLevelTransition();
    const float distance = patternTransitionAmount * PatternSettings::tiledSize;
    if (engine::Transform* prev = previousContainer())
        engine::Tweens::localMoveZ(&prev->gameObject(), -distance, interFloorTransitionDuration)
            .setEase(engine::Ease::InOutBack)
            .setOvershoot(1);
    if (engine::Transform* cur = currentContainer())
        engine::Tweens::localMoveZ(&cur->gameObject(), 0, interFloorTransitionDuration)
            .setEase(engine::Ease::InOutBack)
            .setOvershoot(1)
            .onComplete([self = engine::Handle<Game3>(this)] {
                if (Game3* g = self.get()) g->ClearPrevPattern();
            });
    engine().invoke(*this, "MoveCharacter", interFloorTransitionDuration * 0.5f);
}

void Game3::StopAudioWhileLevelTransition() {
    engine::Transform* prev = previousContainer();
    if (!prev) return;
    for (engine::AudioSource* s : prev->gameObject().getComponentsInChildren<engine::AudioSource>(false))
        s->stop();
}

void Game3::MoveCharacter() {
    engine::GameObject* character = activeCharacter.get();
    engine::Transform* container = currentContainer();
    if (!character || !container) return;
    Vector3 p(0);
    bool found = false;
    for (engine::GameObject* s : engine().findAllWithTag("Start"))
        if (&s->transform().root() == container) {
            p = s->transform().position();
            found = true;
            break;
        }
    if (!found) {
        // Not into the void: onto the first ground of the floor's first pattern, else its origin.
        for (auto& h : spawnedPatterns) {
            engine::GameObject* pattern = h.get();
            if (!pattern || pattern->transform().parent() != container) continue;
            if (auto* ground = pattern->getComponentInChildren<GroundCollider>(false)) {
                engine::GameObject* tile =
                    ground->levelTile ? ground->levelTile.get() : &ground->gameObject();
                p = tile->transform().position();
                engine::Log::info("Game3: floor {} has no object tagged Start; the character goes to '{}'",
                                  floor, tile->path());
                found = true;
            }
            break;
        }
        if (!found)
            engine::Log::info(
                "Game3: floor {} has no object tagged Start and no ground; the character goes to its origin",
                floor);
    }
    character->transform().setPosition(p + Vector3(0, PatternSettings::playerYOffset, 0));
    if (BrixCharacterController* c = characterController()) {
        c->setFirstParent = true;
        c->CheckGround();
    }
    if (engine::Camera* cam = engine::Camera::main()) cam->transform().setPosition(minCameraPosition);
    if (auto* t = floorText.get()) t->setText("FLOOR " + std::to_string(floor));
}

void Game3::ClearPrevPattern() {
    engine::Transform* prev = previousContainer();
    engine::GameObject* character = activeCharacter.get();
    if (prev) {
        BrixObjectPool* pool = BrixObjectPool::instance();
        for (size_t k = spawnedPatterns.size(); k-- > 0;) {
            engine::GameObject* pattern = spawnedPatterns[k].get();
            if (pattern && pattern->transform().parent() != prev) continue;
            if (pattern) {
                // Whoever stands on a model leaves it before the model goes back to the pool: the
                // enemies for good, the player (still here without a start on the new floor) kept.
                if (character && isBelow(character->transform(), pattern->transform()))
                    character->transform().setParent(currentContainer(), true);
                for (BrixAIController* ai : pattern->getComponentsInChildren<BrixAIController>(false)) {
                    ai->transform().setParent(nullptr, true);
                    engine().destroy(&ai->gameObject());
                }
                for (Bullet* b : engine().findObjectsOfType<Bullet>())
                    if (pool) pool->ReleaseObject(&b->gameObject());
                for (GroundCollider* g : pattern->getComponentsInChildren<GroundCollider>(false))
                    g->occupied = false;
                levelTiles.clear();
                for (LevelTiles* t : pattern->getComponentsInChildren<LevelTiles>(false))
                    levelTiles.emplace_back(t);
                for (auto& h : levelTiles)
                    if (LevelTiles* t = h.get()) retireModel(*t);
                engine().destroy(pattern);
            }
            spawnedPatterns.erase(spawnedPatterns.begin() + static_cast<std::ptrdiff_t>(k));
            spawnedPatternEntrances.erase(spawnedPatternEntrances.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    currBoardProgressRate = prevBoardProgressRate = 0;
    interFloorTransition = false;
    if (!character) return;
    initialCharacterZPosition = character->transform().position().z;
    if (BrixCharacterController* c = characterController()) c->activate = true;
}

// ---- lives, death and the best floor ----------------------------------------------------------

void Game3::PlayerLifeLost(int currentLives) {
    const int heart = currentLives == 2 ? 2 : currentLives == 1 ? 1 : -1;
    if (heart < 0 || heart >= static_cast<int>(individualHearts.size())) return;
    if (engine::Image* img = individualHearts[static_cast<size_t>(heart)].get()) img->setEnabled(false);
}

void Game3::PlayerDead() {
    for (size_t i = 0; i < std::min<size_t>(3, individualHearts.size()); ++i)
        if (engine::Image* img = individualHearts[i].get()) img->setEnabled(false);
    if (auto* t = textCurrentFloor.get()) t->setText(std::to_string(floor));
    const int best = GetHighScore(floor);
    if (auto* t = textBestFloor.get()) t->setText(std::to_string(best));
    if (engine::GameObject* menu = gameOverMenu.get())
        engine::Tweens::localMoveX(menu, 0, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    gameOverShown_ = true;
    if (engine::Image* overlay = mainMenuOverlay.get()) {
        overlay->setColor(engine::Color(0, 0, 0, 0));
        overlay->gameObject().setActive(true);
        tweenOverlayAlpha(0.5f, 0.5f, false);
    }
}

void Game3::reportState(nlohmann::json& mode) const {
    const BrixCharacterController* c = characterController();
    mode["floor"] = floor;
    mode["lives"] = c ? c->lives : 0;
    mode["gold"] = gold;
    mode["started"] = started_;
    mode["gameOverMenu"] = gameOverShown_;
}

int Game3::GetHighScore(int currentScore) {
    const int best = platform::PlayerPrefs::GetInt("Highscore", 0);
    if (best >= currentScore) return best;
    platform::PlayerPrefs::SetInt("Highscore", currentScore);
    platform::PlayerPrefs::Save();
    return currentScore;
}

void Game3::ResetHighscore() {
    platform::PlayerPrefs::SetInt("Highscore", 0);
    if (auto* t = textBestFloorMainMenu.get()) t->setText("BEST 0");
}

// ---- settings, sound and restart --------------------------------------------------------------

void Game3::ShowSettings() {
    if (engine::GameObject* menu = gameSettingsMenu.get())
        engine::Tweens::localMoveX(menu, 0, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    if (engine::Image* overlay = mainMenuOverlay.get()) {
        overlay->setColor(engine::Color(0, 0, 0, 0));
        overlay->gameObject().setActive(true);
        tweenOverlayAlpha(0.5f, 0.5f, false);
    }
    if (auto* g = gameTitle.get()) g->setActive(false);
    if (auto* g = tapToStartButton.get()) g->setActive(false);
}

void Game3::HideSettings() {
    if (engine::GameObject* menu = gameSettingsMenu.get())
        engine::Tweens::localMoveX(menu, -2000, 0.5f).setEase(engine::Ease::OutBack).setOvershoot(2);
    tweenOverlayAlpha(0, 0.5f, true);
    if (auto* g = gameTitle.get()) g->setActive(true);
    if (auto* g = tapToStartButton.get()) g->setActive(true);
}

void Game3::SetGameVolume(float currentVolume) {
    engine::AudioListener::setVolume(currentVolume);
    // The player's choice is the volume every later fade-in of the mode comes back to, also after
    // a trip through the title.
    initialAudioListenerSound = currentVolume;
}

void Game3::OnDestroy() {
    // Left for another scene (not by a restart, whose fade-out ends at 0 on purpose): that scene
    // plays at the player's volume, not at wherever the mode's fade-in had got to.
    if (!restartRequested_ && initialAudioListenerSound >= 0)
        engine::AudioListener::setVolume(initialAudioListenerSound);
}

void Game3::RestartGame() {
    // A second click would start a second fade-out that reads the half-faded volume as the one to
    // restore after the reload.
    if (restartRequested_) return;
    restartRequested_ = true;
    if (ScreenFader* fader = screenFader.get())
        fader->EndScene("Game3");
    else
        engine().loadScene("Game3");
    startRoutine(FadeSoundOut(0.5f));
}

engine::Routine Game3::FadeSoundIn(float fadeTime) {
    float t = 0;
    while (t < 1) {
        engine::AudioListener::setVolume(initialAudioListenerSound * t);
        co_await engine::NextFrame{};
        t = fadeTime > 0 ? t + engine::Time::deltaTime() / fadeTime : 1;
    }
    engine::AudioListener::setVolume(initialAudioListenerSound);
    if (engine::Slider* s = volumeSlider.get()) s->setValueWithoutNotify(engine::AudioListener::volume());
}

engine::Routine Game3::FadeSoundOut(float fadeTime) {
    initialAudioListenerSound = engine::AudioListener::volume();
    float t = 0;
    while (t < 1) {
        engine::AudioListener::setVolume(initialAudioListenerSound * (1 - t));
        co_await engine::NextFrame{};
        t = fadeTime > 0 ? t + engine::Time::deltaTime() / fadeTime : 1;
    }
    engine::AudioListener::setVolume(0);
}

// ---- gold ---------------------------------------------------------------------------------------

void Game3::SmashedPot(Vector3 position) {
    gold += potScore;
    if (auto* t = goldText.get()) t->setText(std::to_string(gold));
    CreateFloatingText(position, std::to_string(potScore));
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(potSmashAudioClip);
        a->play();
    }
}

void Game3::PickedUpCoin(Vector3 position) {
    gold += coinScore;
    if (auto* t = goldText.get()) t->setText(std::to_string(gold));
    CreateFloatingText(position, std::to_string(coinScore));
    if (engine::AudioSource* a = myAudio.get()) {
        a->setClip(coinPickupAudioClip);
        a->play();
    }
}

void Game3::CreateFloatingText(Vector3 position, std::string_view text) {
    FloatingText::Show(engine(), floatingTextTemplate, uiCanvas.get(), position, text);
}

// ---- floor assembly -----------------------------------------------------------------------------

bool Game3::PlacePattern(const engine::TemplateRef& tpl) {
    engine::Transform* container = currentContainer();
    if (!tpl || !container) {
        engine::Log::error("Game3: no pattern to place on floor {}; the floor is left short", floor);
        return false;
    }
    // The compiled form: a floor change builds a few hundred objects within its frame.
    engine::GameObject* copy = engine().instantiateCompiled(*tpl, container);
    if (!copy) return false;
    Pattern* pattern = copy->getComponent<Pattern>();
    if (!pattern) {
        engine::Log::error("Game3: '{}' has no Pattern; left out", tpl->name());
        engine().destroyImmediate(copy);
        return false;
    }
    const int g = pattern->gridZ;
    const bool even = g % 2 == 0;
    if (even) newPatternStartZ -= 0.5f;
    newPatternStartZ += static_cast<float>(g) / 2.0f;
    copy->transform().setLocalPosition(Vector3(0, 0, newPatternStartZ * PatternSettings::tiledSize));
    copy->transform().setLocalRotation(engine::math::euler(0, 180, 0));
    levelTiles.clear();
    for (LevelTiles* t : copy->getComponentsInChildren<LevelTiles>(false)) levelTiles.emplace_back(t);
    for (auto& h : levelTiles)
        if (LevelTiles* t = h.get()) t->Initialize();
    newPatternStartZ += static_cast<float>(g) / 2.0f;
    if (even) newPatternStartZ += 0.5f;
    spawnedPatterns.emplace_back(copy);
    spawnedPatternEntrances.push_back(pattern->topEntrances);
    return true;
}

void Game3::SpawnIntroductoryPattern() {
    PatternLoader* loader = PatternLoader::instance();
    if (!loader || !PlacePattern(loader->GetIntroductoryPattern())) return;
    if (activeCharacter || !characterTemplate) return;
    engine::Transform* container = currentContainer();
    engine::GameObject* character = engine().instantiate(
        *characterTemplate, Vector3(0), engine::math::euler(initialCharacterRotation), container);
    if (!character) return;
    activeCharacter = character;
    engine::GameObject* start = engine().find("Start_Symbol");
    Vector3 p(0);
    if (start)
        p = start->transform().position();
    else
        engine::Log::info(
            "Game3: the introductory pattern has no Start_Symbol; the character starts at the origin");
    character->transform().setPosition(p + Vector3(0, PatternSettings::playerYOffset, 0));
    initialCharacterZPosition = character->transform().position().z;
    if (auto* player = character->getComponent<BrixPlayerController>()) {
        player->movementStyle = movementStyle;
        player->lives = playerLives;
    } else if (BrixCharacterController* c = characterController()) {
        c->movementStyle = movementStyle;
        c->lives = playerLives;
    }
}

void Game3::CreateFloor() {
    PatternLoader* loader = PatternLoader::instance();
    engine::Transform* container = currentContainer();
    if (!loader || !container) return;
    container->setLocalPosition(Vector3(0, 0, patternTransitionAmount * PatternSettings::tiledSize));
    newPatternStartZ = 0;
    float b = static_cast<float>(BoardManager::EnemyBudget(floor));
    int rows = 0;
    int laid = 0;
    bool first = true;
    bool open = true;
    while (open) {
        engine::TemplateRef t;
        if (BoardManager::WantsMiddle(rows, laid, minBoardLength)) {
            if (first)
                t = loader->GetStartPattern();
            else
                t = BoardManager::ChooseMiddlePattern(
                    *loader, floor, floorIntervalTillBoss, easyDifficultyIndex, mediumDifficultyIndex, b,
                    spawnedPatternEntrances.empty() ? -1 : spawnedPatternEntrances.back());
            first = false;
        } else {
            t = loader->GetEndPattern();
            open = false;
        }
        // A slot that gets nothing would never add rows: the floor ends where it is.
        if (!PlacePattern(t)) break;
        rows += spawnedPatterns.empty() ? 0 : spawnedPatterns.back()->getComponent<Pattern>()->gridZ;
        ++laid;
    }
}

// ---- camera fit -----------------------------------------------------------------------------------

void Game3::fitCamera(const Vector3& p, float target, int coordinate, const Vector3& axis) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const Vector3 q = t.position();
    const float c0 = cam->worldToViewportPoint(p)[coordinate];
    t.setPosition(q + axis);
    const float c1 = cam->worldToViewportPoint(p)[coordinate];
    t.setPosition(q);
    // A camera whose view does not shift along this axis cannot be fitted along it.
    if (std::fabs(c1 - c0) < 1e-6f) return;
    t.setPosition(q + axis * ((target - c0) / (c1 - c0)));
}

void Game3::SetupCamera() {
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* container = currentContainer();
    if (!cam || !container) return;
    floorOverflowsCameraBounds = false;
    xMax = yMax = -3.4028235e38f;
    xMin = yMin = 3.4028235e38f;
    const Vector3 d = container->position();
    container->setPosition(Vector3(0));
    engine::Transform& camera = cam->transform();
    const Vector3 e = camera.position();
    camera.setPosition(initialCameraPosition +
                       Vector3(0, 0, newPatternStartZ * 0.5f * PatternSettings::tiledSize));
    levelTiles.clear();
    for (LevelTiles* t : container->gameObject().getComponentsInChildren<LevelTiles>(false))
        levelTiles.emplace_back(t);
    for (auto& h : levelTiles) {
        LevelTiles* tile = h.get();
        if (!tile) continue;
        const Vector3 pos = tile->transform().position();
        const Vector3 v = cam->worldToViewportPoint(pos);
        if (v.x > xMax) xMax = v.x, xMaxPosition = pos;
        if (v.x < xMin) xMin = v.x, xMinPosition = pos;
        if (v.y > yMax) yMax = v.y, yMaxPosition = pos;
        if (v.y < yMin) yMin = v.y, yMinPosition = pos;
    }
    const Vector3 alongZ(0, 0, 1), alongY(0, 1, 0);
    // A camera that sees no sideways shift when it moves along the floor (an orthographic one
    // looking straight along it) cannot fit a floor's width by moving: its size is set for the
    // grid, and the width alone is no reason to pan.
    const Vector3 q = camera.position();
    const float xBefore = cam->worldToViewportPoint(xMinPosition).x;
    camera.setPosition(q + alongZ);
    const bool xFittable = std::fabs(cam->worldToViewportPoint(xMinPosition).x - xBefore) >= 1e-6f;
    camera.setPosition(q);
    const bool xOverflow = xFittable && (xMin < camPadXMin || xMax > 1 - camPadXMax);
    const bool yOverflow = yMin < camPadYMin || yMax > 1 - camPadYMax;
    if (xOverflow) {
        fitCamera(xMinPosition, camPadXMin, 0, alongZ);
        fitCamera(yMinPosition, camPadYMin, 1, alongY);
        minCameraPosition = camera.position();
        fitCamera(xMaxPosition, 1 - camPadXMax, 0, alongZ);
        fitCamera(yMaxPosition, 1 - camPadYMax, 1, alongY);
        maxCameraPosition = camera.position();
        floorOverflowsCameraBounds = true;
    } else if (yOverflow) {
        fitCamera(yMinPosition, camPadYMin, 1, alongY);
        minCameraPosition = camera.position();
        fitCamera(yMaxPosition, 1 - camPadYMax, 1, alongY);
        maxCameraPosition = camera.position();
        floorOverflowsCameraBounds = true;
    } else {
        // A floor that fits is seen from over its middle, also after a floor change.
        minCameraPosition = maxCameraPosition = camera.position();
    }
    // The follow goes from the floor's start to its end: for a camera that looks back along the
    // floors (they are walked down the screen) the start is the top-most tile, the "max" framing.
    const float startY = cam->worldToViewportPoint(container->position()).y;
    const float endY = cam->worldToViewportPoint(container->position() +
                                                 Vector3(0, 0, newPatternStartZ * PatternSettings::tiledSize))
                           .y;
    if (startY > endY) std::swap(minCameraPosition, maxCameraPosition);
    if (interFloorTransition) {
        camera.setPosition(e);
        container->setPosition(d);
    }
}

void Game3::LateUpdate() {
    engine::GameObject* character = activeCharacter.get();
    if (!character || !floorOverflowsCameraBounds || interFloorTransition) return;
    const float length = newPatternStartZ * PatternSettings::tiledSize;
    if (length == 0) return;
    const float r = std::max(0.0f, character->transform().position().z - initialCharacterZPosition) / length;
    const float p = prevBoardProgressRate +
                    (r - prevBoardProgressRate) * std::min(1.0f, engine::Time::deltaTime() * 0.75f);
    currBoardProgressRate = prevBoardProgressRate = p;
    const float k = std::clamp(p, 0.0f, 1.0f);
    if (engine::Camera* cam = engine::Camera::main())
        cam->transform().setPosition(minCameraPosition + (maxCameraPosition - minCameraPosition) * k);
}

namespace {
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* mode = e.findObjectOfType<Game3>()) mode->reportState(game["floors"]);
});
}  // namespace

ENGINE_REGISTER(Game3, "Game3") {
    t.field("screenFader", &Game3::screenFader);
    t.field("characterTemplate", &Game3::characterTemplate);
    t.field("movementStyle", &Game3::movementStyle);
    t.field("playerLives", &Game3::playerLives);
    t.field("flipVerticalInput", &Game3::flipVerticalInput);
    t.field("flipHorizontalInput", &Game3::flipHorizontalInput);
    t.field("minGameTitleDisplayTime", &Game3::minGameTitleDisplayTime);
    t.field("floor", &Game3::floor);
    t.field("potScore", &Game3::potScore);
    t.field("coinScore", &Game3::coinScore);
    t.field("patternContainers", &Game3::patternContainers);
    t.field("currentPatternContainer", &Game3::currentPatternContainer);
    t.field("initialCharacterRotation", &Game3::initialCharacterRotation);
    t.field("minBoardLength", &Game3::minBoardLength);
    t.field("easyDifficultyIndex", &Game3::easyDifficultyIndex);
    t.field("mediumDifficultyIndex", &Game3::mediumDifficultyIndex);
    t.field("floorIntervalTillBoss", &Game3::floorIntervalTillBoss);
    t.field("patternTransitionAmount", &Game3::patternTransitionAmount);
    t.field("interFloorTransitionDuration", &Game3::interFloorTransitionDuration);
    t.field("camPadXMax", &Game3::camPadXMax);
    t.field("camPadXMin", &Game3::camPadXMin);
    t.field("camPadYMax", &Game3::camPadYMax);
    t.field("camPadYMin", &Game3::camPadYMin);
    t.field("widthToHeightRatio", &Game3::widthToHeightRatio);
    t.field("gameTitle", &Game3::gameTitle);
    t.field("mainMenuOverlay", &Game3::mainMenuOverlay);
    t.field("settingsButton", &Game3::settingsButton);
    t.field("tapToStartButton", &Game3::tapToStartButton);
    t.field("textBestFloorMainMenu", &Game3::textBestFloorMainMenu);
    t.field("textFloor", &Game3::textFloor);
    t.field("hearts", &Game3::hearts);
    t.field("individualHearts", &Game3::individualHearts);
    t.field("floorText", &Game3::floorText);
    t.field("gameOverMenu", &Game3::gameOverMenu);
    t.field("gameSettingsMenu", &Game3::gameSettingsMenu);
    t.field("textCurrentFloor", &Game3::textCurrentFloor);
    t.field("textBestFloor", &Game3::textBestFloor);
    t.field("volumeSlider", &Game3::volumeSlider);
    t.field("goldText", &Game3::goldText);
    t.field("uiCanvas", &Game3::uiCanvas);
    t.field("floatingTextTemplate", &Game3::floatingTextTemplate);
    t.field("debugText", &Game3::debugText);
    t.field("myAudio", &Game3::myAudio);
    t.field("coinPickupAudioClip", &Game3::coinPickupAudioClip);
    t.field("potSmashAudioClip", &Game3::potSmashAudioClip);
    t.op("NextLevel", &Game3::NextLevel);
    t.op("SmashedPot", &Game3::SmashedPot);
    t.op("PickedUpCoin", &Game3::PickedUpCoin);
    t.op("PlayerLifeLost", &Game3::PlayerLifeLost);
    t.op("PlayerDead", &Game3::PlayerDead);
    t.op("StartGame", &Game3::StartGame);
    t.op("ShowSettings", &Game3::ShowSettings);
    t.op("HideSettings", &Game3::HideSettings);
    t.op("ResetHighscore", &Game3::ResetHighscore);
    t.op("SetGameVolume", &Game3::SetGameVolume);
    t.op("RestartGame", &Game3::RestartGame);
    t.op("ShowGameMenu", &Game3::ShowGameMenu);
    t.op("HideOverlay", &Game3::HideOverlay);
    t.op("MoveCharacter", &Game3::MoveCharacter);
    t.op("ClearPrevPattern", &Game3::ClearPrevPattern);
    t.op("StopAudioWhileLevelTransition", &Game3::StopAudioWhileLevelTransition);
    t.op("SpawnIntroductoryPattern", &Game3::SpawnIntroductoryPattern);
    t.op("CreateFloor", &Game3::CreateFloor);
    t.op("SetupCamera", &Game3::SetupCamera);
}

}  // namespace Brix
