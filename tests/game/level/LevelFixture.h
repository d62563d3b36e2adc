/*
 * Sets up a playable level without a scene file, so that tests can hurt the dragon, open panels or
 * touch volumes and read the results. makeLevel writes the static mode and level number, assembles
 * everything under an inactive root and then activates it, which is the moment the controller
 * reads its data. The handles kept in the fixture are those the components were given, so a test
 * and the game code look at the same objects. Saved values must be in place before makeLevel,
 * while hits normally wait for a first frame.
 */
#pragma once
// A level built in code: the level controller with its labels, bar and fire button, the panels,
// the touch switch and a player dragon (contact rules and renderers, no movement input), over the
// game's own assets and a fresh saved game. Frames are 1/60 s.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/dragon/DragonFixture.h"
#include "game/level/GameController.h"
#include "game/level/GameUIController.h"
#include "game/level/PlayerController.h"
#include "game/state/GameData.h"
#include "platform/services/PlayerPrefs.h"

namespace dragon::testing_support {

class LevelTest : public DragonTest {
protected:
    void TearDown() override {
        // The time scale is global, so a test that ends while paused would leave the next one with
        // a stopped clock.
        engine::Time::setTimeScale(1);
        DragonTest::TearDown();
    }

    engine::GameObject& panel(engine::GameObject& parent, const std::string& name) {
        auto& go = engine().createObject(name, &parent);
        // Panels begin hidden, so a test that finds one shown knows that the level code opened it.
        go.setActive(false);
        return go;
    }
    engine::Handle<engine::Text> label(engine::GameObject& parent, const std::string& name) {
        return &engine().createObject(name, &parent).addComponent<engine::Text>();
    }

    /// Sets the dragon level before the controller reads it.
    static void setDragonLevel(int level) {
        platform::PlayerPrefs::SetInt(GameData::playerLevelKey(), level);
    }

    /// Builds the level; the controller's OnEnable runs InitData at once, Start on the first frame.
    /// With `dragonLast` the dragon is made after the controller was enabled, as in a scene that
    /// lists the dragon after the level UI.
    void makeLevel(bool quick = false, int levelNumber = 1, bool dragonLast = false) {
        // Both statics are set before anything is enabled, because the controller reads the
        // level's data during activation.
        GameData::IsQuickMode = quick;
        GameData::CurrentLevelNumber = levelNumber;
        auto& root = engine().createObject("Level");
        // While the root is inactive no OnEnable runs for its children, so components can be added
        // and connected in any order. Created active, the controller would set up its data before
        // its labels and bar were assigned.
        root.setActive(false);
        if (!dragonLast) makeDragon(&root);

        auto& uiObject = engine().createObject("UI", &root);
        ui = &uiObject.addComponent<GameUIController>();
        ui->PointPanel = &panel(uiObject, "PointPanel");
        ui->PausePanel = &panel(uiObject, "PausePanel");
        ui->RevivalPanel = &panel(uiObject, "RevivalPanel");
        ui->LosePanel = &panel(uiObject, "LosePanel");
        ui->WinPanel = &panel(uiObject, "WinPanel");
        ui->CommonPanel = &panel(uiObject, "CommonPanel");
        ui->GiveCoinsLabel = &panel(uiObject, "GiveCoins");
        ui->GuideSet = &panel(uiObject, "Guide");
        ui->CoinsText = label(uiObject, "WinCoins");
        ui->RevivalDiamonds = label(uiObject, "RevivalDiamonds");
        ui->LevelNumber = label(uiObject, "LevelNumber");
        // Index 0 is the "on" icon and index 1 the "off" icon, matching the stored values 0 and 1
        // of the sound switches.
        ui->AudioButton = {&panel(uiObject, "AudioOn"), &panel(uiObject, "AudioOff")};
        ui->MusicButton = {&panel(uiObject, "MusicOn"), &panel(uiObject, "MusicOff")};
        auto& revivalBar = engine().createObject("RevivalBar", &uiObject);
        revivalBar.addComponent<engine::Image>();
        ui->RevivalPro = &revivalBar.addComponent<engine::ProgressBar>();
        touch = &uiObject.addComponent<engine::TouchManager>();
        ui->InputManagerSet = touch;
        // One button is shared by the panels and the controller: closing the start card or
        // reviving sets its state through the first, spending a charge through the second.
        fireButton = &engine().createObject("Fire", &uiObject).addComponent<engine::TouchButtonControl>();
        ui->FireButton = fireButton;

        auto& controllerObject = engine().createObject("GameController", &root);
        controller = &controllerObject.addComponent<GameController>();
        controller->UIControl = ui;
        controller->FireButton = fireButton;
        controller->CoinLabel = label(controllerObject, "Coins");
        controller->MaxBloodLabel = label(controllerObject, "MaxBlood");
        controller->CurrentBloodLabel = label(controllerObject, "Blood");
        auto& healthBar = engine().createObject("HealthBar", &controllerObject);
        healthBar.addComponent<engine::Image>();
        controller->BloodProgress = &healthBar.addComponent<engine::ProgressBar>();

        // From here the level is live: OnEnable runs for the components below the root, so a
        // handle assigned after this line would come too late for it.
        root.setActive(true);
        // The late dragon gets no parent and is active from the start, so the controller has been
        // enabled without it and must find it afterwards.
        if (dragonLast) makeDragon(nullptr);
    }

    void makeDragon(engine::GameObject* parent) {
        auto& playerObject = engine().createObject("Dragon", parent);
        // The tag is what code looking for the player goes by, so it is set as soon as the object
        // exists.
        playerObject.setTag("Player");
        player = &playerObject.addComponent<PlayerController>();
        // Two renderers on child objects stand for the dragon's visible parts, so a flicker that
        // reaches only one of them leaves the dragon neither fully shown nor fully hidden.
        for (const char* part : {"Body", "Wing"})
            player->renderers.push_back(
                &engine().createObject(part, &playerObject).addComponent<engine::MeshRenderer>());
    }

    /// The game's "contact begun" and "trigger entered" moments, with an object of that tag.
    engine::GameObject& tagged(const std::string& tag, engine::Vector3 at = engine::Vector3(0)) {
        auto& go = engine().createObject(tag);
        go.setTag(tag);
        go.transform().setPosition(at);
        // "DeadGrid" is the one solid tag here and belongs with collide; an object with another
        // tag is a trigger and belongs with enter.
        go.addComponent<engine::BoxCollider>().setTrigger(tag != "DeadGrid");
        return go;
    }
    void enter(engine::GameObject& volume) {
        // The callback is called directly, with no physics step, so the contact happens at once
        // and exactly once. The object must have a BoxCollider, as those from tagged do, because
        // the result is dereferenced unchecked.
        player->OnTriggerEnter(*volume.getComponent<engine::BoxCollider>());
    }
    void collide(engine::GameObject& solid) {
        // Only the other object and its collider are filled in; contact points and the like keep
        // their defaults, so a contact rule that reads them sees nothing useful here.
        engine::Collision c;
        c.gameObject = &solid;
        c.collider = solid.getComponent<engine::BoxCollider>();
        player->OnCollisionEnter(c);
    }

    // An empty handle counts as not shown. Only the object's own switch is read, so a panel under
    // an inactive parent can still count as shown.
    bool shown(const engine::Handle<engine::GameObject>& go) const { return go && go->activeSelf(); }
    std::string text(const engine::Handle<engine::Text>& t) const { return t ? t->text() : "<none>"; }
    // This is not the opposite of playerHidden: with one part on and one off, both are false. With
    // no renderers at all, both would be true.
    bool playerVisible() const {
        for (auto& r : player->renderers)
            if (!r->enabled()) return false;
        return true;
    }
    bool playerHidden() const {
        for (auto& r : player->renderers)
            if (r->enabled()) return false;
        return true;
    }

    engine::Handle<PlayerController> player;
    engine::Handle<GameUIController> ui;
    engine::Handle<GameController> controller;
    engine::Handle<engine::TouchManager> touch;
    engine::Handle<engine::TouchButtonControl> fireButton;
};

}  // namespace dragon::testing_support
