#include "game/menu/LevelsMenu.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/menu/MainSceneControl.h"
#include "game/state/GameData.h"

namespace dragon {
namespace {

// Level buttons carry their number as decimal text; the level list says which scene it is.
bool parseLevel(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

void LevelsMenu::Awake() {
    MenuPart::Awake();
    levels_ = LevelList::read(engine().assets());
}

void LevelsMenu::Start() {
    const int unlocked = GameData::GetGameLevel();
    for (size_t i = 0; i < LocksSprite.size(); ++i)
        if (static_cast<int>(i) + 1 > unlocked) MainSceneControl::show(LocksSprite[i], true);
    for (size_t i = 0; i < LevelStars.size(); ++i)
        if (auto* stars = LevelStars[i].get(); stars && static_cast<int>(i) + 1 < unlocked)
            stars->setColor(ClearedStarsColor);
    // The level list opens once, on the way back from a won level: later refreshes of the labels
    // (after a reward) must not take the home page away again.
    if (GameData::IsNext)
        if (auto* p = page()) p->showLevelList(true);
    GameData::IsNext = false;
}

void LevelsMenu::ShowLevelPanel() {
    click();
    if (auto* p = page()) p->showLevelList(true);
}

void LevelsMenu::HideLevelPanel() {
    click();
    if (auto* p = page()) p->showLevelList(false);
}

void LevelsMenu::PlayGames(const std::string& levelName) {
    // The first press starts the load; a second finger lifted in the same frame would spend a
    // second heart on the same level.
    if (MainSceneControl::busy()) return;
    GameData::IsQuickMode = false;
    click();
    int n = 0;
    if (!parseLevel(levelName, n)) {
        engine::Log::error("PlayGames: the level button's text \"{}\" is not a level number", levelName);
        return;
    }
    const std::string scene = levels_.sceneOf(n);
    if (scene.empty()) {
        engine::Log::error("PlayGames: level {} is not in the level list", n);
        return;
    }
    if (n > GameData::GetGameLevel() && !IsDebug) return;
    if (GameData::GetHeart() <= 0) {
        ShowNoHeartPanel();
        return;
    }
    GameData::CurrentLevelNumber = n;
    GameData::SetHeart(-1);
    // The name is looked up in the scene catalogue; a listed level whose scene is missing only logs.
    engine::SceneManager::loadScene(scene);
}

void LevelsMenu::QuickPlay() {
    if (MainSceneControl::busy()) return;
    click();
    GameData::IsQuickMode = true;
    const auto& quick = levels_.quickScenes();
    if (quick.empty()) {
        engine::Log::error("QuickPlay: the level list has no quick scenes");
        return;
    }
    engine::SceneManager::loadScene(quick[engine::Random::range(0, static_cast<int>(quick.size()))]);
}

void LevelsMenu::ShowNoHeartPanel() {
    if (auto* p = page()) p->openPanel(p->NoHeartPanel);
}

void LevelsMenu::ClickNoHeartPanel() {
    auto* p = page();
    // One heart per showing of the panel.
    if (!p || !MainSceneControl::showing(p->NoHeartPanel) || MainSceneControl::busy()) return;
    MainSceneControl::show(p->NoHeartPanel, false);
    GameData::SetHeart(1);
}

void LevelsMenu::CloseNoHeartPanel() {
    if (auto* p = page()) MainSceneControl::show(p->NoHeartPanel, false);
}

ENGINE_REGISTER(LevelsMenu, "LevelsMenu") {
    using M = LevelsMenu;
    t.field("LocksSprite", &M::LocksSprite);
    t.field("LevelStars", &M::LevelStars);
    t.field("ClearedStarsColor", &M::ClearedStarsColor);
    t.field("IsDebug", &M::IsDebug);

    t.op("ShowLevelPanel", &M::ShowLevelPanel);
    t.op("HideLevelPanel", &M::HideLevelPanel);
    t.op("PlayGames", &M::PlayGames);
    t.op("QuickPlay", &M::QuickPlay);
    t.op("ShowNoHeartPanel", &M::ShowNoHeartPanel);
    t.op("ClickNoHeartPanel", &M::ClickNoHeartPanel);
    t.op("CloseNoHeartPanel", &M::CloseNoHeartPanel);
}

}  // namespace dragon
