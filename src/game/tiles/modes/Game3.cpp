/*
 * Runs the floors mode as a chain of waits and handovers. Update holds the title until its time is
 * up and the patterns are loaded, checks that floors can be built, and then ShowGameMenu lays the
 * first floor with the character that StartGame sets going. NextLevel swaps the two containers,
 * builds into the new current one and starts the slide; MoveCharacter runs half way through it and
 * ClearPrevPattern at its end. Between those points interFloorTransition blocks another floor
 * change and keeps LateUpdate from moving the camera.
 */
#include "game/tiles/modes/Game3.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixPlayerController.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/ScreenFader.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "platform/services/PlayerPrefs.h"

namespace Brix {

using engine::Vector3;

// Looked up on each call, so a character that has been destroyed gives null instead of a stale
// pointer. Callers must test for it.
BrixCharacterController* Game3::characterController() const {
    engine::GameObject* c = activeCharacter.get();
    return c ? c->getComponent<BrixCharacterController>() : nullptr;
}

void Game3::Start() {
    engine().collectUnused();
    volume.begin();
    menus.dropTitle();
    if (PatternLoader* loader = PatternLoader::instance())
        loader->LoadPatterns();
    else
        engine::Log::error("Game3: there is no PatternLoader in the scene; the floors cannot be built");
    cameraFit.begin();
    menus.showFloor(floor);
    // A score of 0 cannot beat a stored best of 0 or more, so this call only reads the record.
    menus.showBestOnMainMenu(GetHighScore(0));
    purse.show();
    // The flip settings are static members shared by all controllers. They are set here, before
    // Update can lead to a character being made.
    BrixCharacterController::flipVerticalInput = flipVerticalInput;
    BrixCharacterController::flipHorizontalInput = flipHorizontalInput;
    menus.showDebug(PatternSettings::patternPath);
}

// Passes two waits, the title time and the loader, and then runs its checks a single time.
void Game3::Update() {
    // The time itself is the countdown. From 2 with frames of 0.5 s it goes 1.5, 1, 0.5, 0, -0.5,
    // so five frames are held and the sixth goes on; a negative starting value skips the wait.
    if (minGameTitleDisplayTime >= 0) {
        minGameTitleDisplayTime -= engine::Time::deltaTime();
        return;
    }
    if (patternsLoaded) return;
    PatternLoader* loader = PatternLoader::instance();
    if (!loader || !loader->patternsLoaded) return;
    // Set before the checks, so a failed check is logged once and not repeated every frame.
    patternsLoaded = true;
    // What a floor cannot be built without: the mode stays on its title rather than build half a floor.
    const std::pair<const PatternLoader::TemplateList*, const char*> needed[] = {
        {&loader->introductoryPatterns, "Introductory"},
        {&loader->startPatterns, "Start"},
        {&loader->endPatterns, "End"},
        {&loader->connectorPatterns, "Connector"}};
    // Gathers the result instead of returning at the first failure, so one run logs everything
    // that is lacking.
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
    // NextLevel builds in one container while the old floor is still in the other, so a single one
    // is not enough.
    if (floors.currentContainer() == nullptr || floors.previousContainer() == nullptr) {
        engine::Log::error("Game3: two pattern containers are needed; the floors mode stays on its title");
        complete = false;
    }
    if (complete) ShowGameMenu();
}

// The pattern is placed before the camera is fitted, because SetupCamera reads the container and
// the start position that the placing leaves. menuShown_ comes last and is what lets StartGame
// accept a tap.
void Game3::ShowGameMenu() {
    SpawnIntroductoryPattern();
    SetupCamera();
    menus.showMainMenu();
    startRoutine(volume.FadeSoundIn(0.65f));
    menuShown_ = true;
}

void Game3::HideOverlay() { menus.HideOverlay(); }

void Game3::StartGame() {
    // The character is made with the menu; a tap before it (or a second tap) does nothing.
    BrixCharacterController* c = characterController();
    if (!menuShown_ || !c || c->activate) return;
    c->activate = true;
    // Stays true when the character rests between floors, so the state report does not fall back
    // to not started.
    started_ = true;
    menus.showHud();
}

// ---- the floor change -------------------------------------------------------------------------

void Game3::NextLevel() {
    // A goal reported again while the floors slide would build a third floor over the two.
    if (interFloorTransition) {
        engine::Log::info("Game3: a floor change is running; the level end is ignored");
        return;
    }
    // Checked before anything is switched, so a goal without a character leaves the containers and
    // the floor number untouched.
    if (!activeCharacter) return;
    // Comes first: CreateFloor then fills the container that has just become current, and
    // previousContainer means the floor being left.
    floors.switchContainers();
    CreateFloor();
    // Set before SetupCamera, which passes it on to the fit, and it halts the camera following in
    // LateUpdate.
    interFloorTransition = true;
    SetupCamera();
    // Raised after the build, so leaving floor 1 calls CreateFloor with 1, while MoveCharacter
    // later asks for the start of floor 2. Moving this line would change the number floors are
    // built from.
    floor += 1;
    StopAudioWhileLevelTransition();
    // Converts a count of tiles into a distance: an amount of 10 with tiles of size 2 would send
    // the old floor to local z -20.
    const float distance = floors.patternTransitionAmount * PatternSettings::tiledSize;
    if (engine::Transform* prev = floors.previousContainer())
        engine::Tweens::localMoveZ(&prev->gameObject(), -distance, interFloorTransitionDuration)
            .setEase(engine::Ease::InOutBack)
            .setOvershoot(1);
    // The new floor slides to local z 0 over the same time and with the same easing as the old
    // one. The clean-up hangs on this tween and goes through a handle, so it does nothing if the
    // mode is destroyed during the slide.
    if (engine::Transform* cur = floors.currentContainer())
        engine::Tweens::localMoveZ(&cur->gameObject(), 0, interFloorTransitionDuration)
            .setEase(engine::Ease::InOutBack)
            .setOvershoot(1)
            .onComplete([self = engine::Handle<Game3>(this)] {
                if (Game3* g = self.get()) g->ClearPrevPattern();
            });
    // With the default duration of 0.875 this is 0.4375 s, so the character is on the new floor
    // before ClearPrevPattern removes the old one.
    engine().invoke(*this, "MoveCharacter", interFloorTransitionDuration * 0.5f);
}

// Relies on the containers having been switched already; called earlier it would silence the wrong
// floor.
void Game3::StopAudioWhileLevelTransition() {
    engine::Transform* prev = floors.previousContainer();
    if (!prev) return;
    for (engine::AudioSource* s : prev->gameObject().getComponentsInChildren<engine::AudioSource>(false))
        s->stop();
}

// Takes place while both floors are still moving. The floor number has already been raised, so it
// names the floor being entered.
void Game3::MoveCharacter() {
    engine::GameObject* character = activeCharacter.get();
    if (!character || !floors.currentContainer()) return;
    const Vector3 p = floors.startOfCurrentFloor(engine(), floor);
    character->transform().setPosition(p + Vector3(0, PatternSettings::playerYOffset, 0));
    if (BrixCharacterController* c = characterController()) {
        // The flag has to be in place before CheckGround runs.
        c->setFirstParent = true;
        c->CheckGround();
    }
    // Puts the camera back to its starting point for the new floor; LateUpdate does not follow the
    // character again until ClearPrevPattern ends the change.
    if (engine::Camera* cam = engine::Camera::main())
        cam->transform().setPosition(cameraFit.minCameraPosition);
    // The label changes with the character's arrival, not when the goal is reported.
    menus.showFloor(floor);
}

// The end of a floor change. The transition is closed before the test for a character, so the mode
// does not stay locked if the character is gone by then.
void Game3::ClearPrevPattern() {
    engine::GameObject* character = activeCharacter.get();
    floors.clearPreviousFloor(engine(), character);
    cameraFit.resetProgress();
    interFloorTransition = false;
    if (!character) return;
    // A new zero point for the camera's progress: set at z 5, a character standing at z 12 counts
    // as 7 along the floor.
    initialCharacterZPosition = character->transform().position().z;
    if (BrixCharacterController* c = characterController()) c->activate = true;
}

// ---- lives, death and the best floor ----------------------------------------------------------

void Game3::PlayerLifeLost(int currentLives) { menus.loseHeart(currentLives); }

// Showing the menu also records the result, since GetHighScore stores a floor that beats the best.
void Game3::PlayerDead() { menus.showGameOver(floor, GetHighScore(floor)); }

void Game3::reportState(nlohmann::json& mode) const {
    const BrixCharacterController* c = characterController();
    mode["floor"] = floor;
    mode["lives"] = c ? c->lives : 0;
    mode["gold"] = purse.gold;
    mode["started"] = started_;
    mode["gameOverMenu"] = menus.gameOverShown();
}

// Both a query and an update: with a best of 5, a score of 7 is saved and returned, while 5 or 3
// writes nothing and returns 5.
int Game3::GetHighScore(int currentScore) {
    const int best = platform::PlayerPrefs::GetInt("Highscore", 0);
    if (best >= currentScore) return best;
    platform::PlayerPrefs::SetInt("Highscore", currentScore);
    platform::PlayerPrefs::Save();
    return currentScore;
}

void Game3::ResetHighscore() {
    platform::PlayerPrefs::SetInt("Highscore", 0);
    menus.showBestOnMainMenu(0);
}

// ---- settings, sound and restart --------------------------------------------------------------

void Game3::ShowSettings() { menus.showSettings(); }

void Game3::HideSettings() { menus.hideSettings(); }

void Game3::SetGameVolume(float currentVolume) { volume.SetGameVolume(currentVolume); }

void Game3::OnDestroy() {
    // Left for another scene (not by a restart, whose fade-out ends at 0 on purpose): that scene
    // plays at the player's volume, not at wherever the mode's fade-in had got to.
    if (!restartRequested_) volume.restore();
}

void Game3::RestartGame() {
    // A second click would start a second fade-out that reads the half-faded volume as the one to
    // restore after the reload.
    if (restartRequested_) return;
    // Also read by OnDestroy, which leaves the volume alone after a restart.
    restartRequested_ = true;
    // With a fader the scene name is handed over to it; without one the load is requested straight
    // away.
    if (ScreenFader* fader = screenFader.get())
        fader->EndScene("Game3");
    else
        engine().loadScene("Game3");
    startRoutine(volume.FadeSoundOut(0.5f));
}

// ---- gold ---------------------------------------------------------------------------------------

void Game3::SmashedPot(Vector3 position) { purse.SmashedPot(engine(), myAudio.get(), position); }

void Game3::PickedUpCoin(Vector3 position) { purse.PickedUpCoin(engine(), myAudio.get(), position); }

// ---- the floors and the camera --------------------------------------------------------------------

void Game3::SpawnIntroductoryPattern() {
    PatternLoader* loader = PatternLoader::instance();
    // Without a placed pattern no character is made either, and StartGame then ignores taps.
    if (!loader || !floors.PlacePattern(engine(), loader->GetIntroductoryPattern(), floor)) return;
    // A further call may place a pattern but never adds a second character.
    if (activeCharacter || !characterTemplate) return;
    engine::Transform* container = floors.currentContainer();
    // The character starts as a child of the current container, the one that becomes the previous
    // container at the first goal.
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
    // The same height offset is applied in MoveCharacter, so the character stands equally high
    // above the start of every floor.
    character->transform().setPosition(p + Vector3(0, PatternSettings::playerYOffset, 0));
    initialCharacterZPosition = character->transform().position().z;
    // A BrixPlayerController on the character is preferred; failing that, the settings go to its
    // BrixCharacterController. A character with neither keeps its own values.
    if (auto* player = character->getComponent<BrixPlayerController>()) {
        player->movementStyle = movementStyle;
        player->lives = playerLives;
    } else if (BrixCharacterController* c = characterController()) {
        c->movementStyle = movementStyle;
        c->lives = playerLives;
    }
}

void Game3::CreateFloor() { floors.CreateFloor(engine(), floor); }

// Call it after the floor has been built, since newPatternStartZ is read here. Without a main
// camera or a container it does nothing.
void Game3::SetupCamera() {
    if (!engine::Camera::main()) return;
    if (engine::Transform* container = floors.currentContainer())
        cameraFit.SetupCamera(*container, floors.newPatternStartZ, interFloorTransition);
}

// Gives the camera the distance covered since the floor began, and the floor's extent converted
// from tiles to world units: 30 tiles of size 2 make 60.
void Game3::LateUpdate() {
    engine::GameObject* character = activeCharacter.get();
    if (!character || interFloorTransition) return;
    cameraFit.follow(character->transform().position().z - initialCharacterZPosition,
                     floors.newPatternStartZ * PatternSettings::tiledSize);
}

namespace {
// Initialising this constant registers the report. The "floors" entry appears only when a Game3
// exists.
const bool kReported = engine::StateReport::add([](const engine::Engine& e, nlohmann::json& game) {
    if (const auto* mode = e.findObjectOfType<Game3>()) mode->reportState(game["floors"]);
});
}  // namespace

// Fields of the held parts are registered under the mode's own name through a pair of pointers,
// first the part and then its field, so data for the purse, menus or camera fit is set as if it
// belonged to Game3.
ENGINE_REGISTER(Game3, "Game3") {
    t.field("screenFader", &Game3::screenFader);
    t.field("characterTemplate", &Game3::characterTemplate);
    t.field("movementStyle", &Game3::movementStyle);
    t.field("playerLives", &Game3::playerLives);
    t.field("flipVerticalInput", &Game3::flipVerticalInput);
    t.field("flipHorizontalInput", &Game3::flipHorizontalInput);
    t.field("minGameTitleDisplayTime", &Game3::minGameTitleDisplayTime);
    t.field("floor", &Game3::floor);
    t.field("potScore", &Game3::purse, &GoldPurse::potScore);
    t.field("coinScore", &Game3::purse, &GoldPurse::coinScore);
    t.field("patternContainers", &Game3::floors, &FloorAssembler::patternContainers);
    t.field("currentPatternContainer", &Game3::floors, &FloorAssembler::currentPatternContainer);
    t.field("initialCharacterRotation", &Game3::initialCharacterRotation);
    t.field("minBoardLength", &Game3::floors, &FloorAssembler::minBoardLength);
    t.field("easyDifficultyIndex", &Game3::floors, &FloorAssembler::easyDifficultyIndex);
    t.field("mediumDifficultyIndex", &Game3::floors, &FloorAssembler::mediumDifficultyIndex);
    t.field("floorIntervalTillBoss", &Game3::floors, &FloorAssembler::floorIntervalTillBoss);
    t.field("patternTransitionAmount", &Game3::floors, &FloorAssembler::patternTransitionAmount);
    t.field("interFloorTransitionDuration", &Game3::interFloorTransitionDuration);
    t.field("camPadXMax", &Game3::cameraFit, &FloorCameraFit::camPadXMax);
    t.field("camPadXMin", &Game3::cameraFit, &FloorCameraFit::camPadXMin);
    t.field("camPadYMax", &Game3::cameraFit, &FloorCameraFit::camPadYMax);
    t.field("camPadYMin", &Game3::cameraFit, &FloorCameraFit::camPadYMin);
    t.field("widthToHeightRatio", &Game3::cameraFit, &FloorCameraFit::widthToHeightRatio);
    t.field("gameTitle", &Game3::menus, &FloorsMenu::gameTitle);
    t.field("mainMenuOverlay", &Game3::menus, &FloorsMenu::mainMenuOverlay);
    t.field("settingsButton", &Game3::menus, &FloorsMenu::settingsButton);
    t.field("tapToStartButton", &Game3::menus, &FloorsMenu::tapToStartButton);
    t.field("textBestFloorMainMenu", &Game3::menus, &FloorsMenu::textBestFloorMainMenu);
    t.field("textFloor", &Game3::menus, &FloorsMenu::textFloor);
    t.field("hearts", &Game3::menus, &FloorsMenu::hearts);
    t.field("individualHearts", &Game3::menus, &FloorsMenu::individualHearts);
    t.field("floorText", &Game3::menus, &FloorsMenu::floorText);
    t.field("gameOverMenu", &Game3::menus, &FloorsMenu::gameOverMenu);
    t.field("gameSettingsMenu", &Game3::menus, &FloorsMenu::gameSettingsMenu);
    t.field("textCurrentFloor", &Game3::menus, &FloorsMenu::textCurrentFloor);
    t.field("textBestFloor", &Game3::menus, &FloorsMenu::textBestFloor);
    t.field("volumeSlider", &Game3::volume, &ListenerVolume::volumeSlider);
    t.field("goldText", &Game3::purse, &GoldPurse::goldText);
    t.field("uiCanvas", &Game3::purse, &GoldPurse::uiCanvas);
    t.field("floatingTextTemplate", &Game3::purse, &GoldPurse::floatingTextTemplate);
    t.field("debugText", &Game3::menus, &FloorsMenu::debugText);
    t.field("myAudio", &Game3::myAudio);
    t.field("coinPickupAudioClip", &Game3::purse, &GoldPurse::coinClip);
    t.field("potSmashAudioClip", &Game3::purse, &GoldPurse::potClip);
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
    // NextLevel schedules this one by its name as a string, so the two must be renamed together.
    t.op("MoveCharacter", &Game3::MoveCharacter);
    t.op("ClearPrevPattern", &Game3::ClearPrevPattern);
    t.op("StopAudioWhileLevelTransition", &Game3::StopAudioWhileLevelTransition);
    t.op("SpawnIntroductoryPattern", &Game3::SpawnIntroductoryPattern);
    t.op("CreateFloor", &Game3::CreateFloor);
    t.op("SetupCamera", &Game3::SetupCamera);
}

}  // namespace Brix
