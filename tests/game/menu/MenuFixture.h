/*
 * Gives menu tests a complete main menu without loading the real scene. SetUp fills a temporary
 * asset folder and points the engine's configuration at it; makeMenu then builds one root object
 * with the page and its five companion components, wires their panels, labels and sounds, and
 * switches it on. Tests press buttons by calling the components through MenuParts and read the
 * outcome through shown, text and clicks. menuWithAdverts sets up a fast local advert service and
 * a MobileAdsManager before building the same menu.
 */
#pragma once
// A main menu built in code over a small asset folder: the game's own game.json, level list and
// sounds, and stub scenes for some of the names the menu loads, so a test sees which scene a button
// asked for.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/LevelsMenu.h"
#include "game/menu/MainSceneControl.h"
#include "game/menu/MenuTopBar.h"
#include "game/menu/MobileAdsManager.h"
#include "game/menu/RewardsMenu.h"
#include "game/menu/SettingsMenu.h"
#include "game/menu/UpgradeMenu.h"
#include "platform/services/AdvertLocal.h"
#include "support/TempDir.h"

namespace dragon::testing_support {

/// The menu page and its parts, as the main scene puts them on one object.
struct MenuParts {
    MainSceneControl& page;
    MenuTopBar& topBar;
    LevelsMenu& levels;
    UpgradeMenu& upgrades;
    RewardsMenu& rewards;
    SettingsMenu& settings;
};

// Holds the asset folder and the parts of one menu at a time. The menu pointer leads into parts_,
// whose references lead to components owned by the engine, so after resetEngine neither may be
// used until makeMenu has run again.
class MenuTest : public DragonTest {
protected:
    void SetUp() override {
        DragonTest::SetUp();
        engine::Audio::reset();
        const std::filesystem::path real = ENGINE_ASSET_DIR;
        std::filesystem::create_directories(assets_.path() / "audio");
        for (const char* sound : {"audio/click.wav", "audio/dragon_menu.ogg"})
            std::filesystem::copy_file(real / sound, assets_.path() / sound);
        std::filesystem::copy_file(real / "game.json", assets_.path() / "game.json");
        std::filesystem::create_directories(assets_.path() / "level");
        std::filesystem::copy_file(real / "level/levels.json", assets_.path() / "level/levels.json");
        for (const char* scene : {"Scene2", "Scene4", "QuickScene1", "QuickScene2"})
            assets_.write(std::string("scenes/") + scene + ".scene.json",
                          R"({"objects": [{"name": "Stub"}]})");
        // makeMenu loads audio/click and audio/dragon_menu from this folder, so the copies above
        // have to be in place before a menu is built.
        config.assetDir = assets_.path();
    }
    void TearDown() override {
        DragonTest::TearDown();
        engine::Audio::reset();
    }

    engine::GameObject& child(engine::GameObject& parent, const std::string& name, bool active) {
        auto& go = engine().createObject(name, &parent);
        go.setActive(active);
        return go;
    }
    engine::Handle<engine::Text> textOf(engine::GameObject& parent, const std::string& name) {
        return &engine().createObject(name, &parent).addComponent<engine::Text>();
    }

    /// Builds the menu; its Start runs on the first frame.
    MenuParts& makeMenu(int locks = 5) {
        auto& root = engine().createObject("Menu");
        // The root stays off while components are added and wired, so none of them becomes active
        // with half its fields empty. Switching it on is therefore the last step of the wiring.
        root.setActive(false);
        auto& page = root.addComponent<MainSceneControl>();
        // A struct of references cannot be assigned, so emplace replaces an earlier set instead.
        // Braces evaluate left to right, which fixes the order in which the components join the
        // object after the page.
        parts_.emplace(MenuParts{page, root.addComponent<MenuTopBar>(), root.addComponent<LevelsMenu>(),
                                 root.addComponent<UpgradeMenu>(), root.addComponent<RewardsMenu>(),
                                 root.addComponent<SettingsMenu>()});
        MenuParts& m = *parts_;
        m.page.ItemsPanel = &child(root, "ItemsPanel", true);
        m.page.LevelsPanel = &child(root, "LevelsPanel", false);
        m.page.SettingPanel = &child(root, "SettingPanel", false);
        m.page.DailyReward = &child(root, "DailyReward", false);
        m.page.UpgradePanel = &child(root, "UpgradePanel", false);
        m.page.NoHeartPanel = &child(root, "NoHeartPanel", false);
        m.page.GetCoinsPanel = &child(root, "GetCoinsPanel", false);
        m.page.GetDiamondsPanel = &child(root, "GetDiamondsPanel", false);
        m.page.RatePanel = &child(root, "RatePanel", false);
        m.page.QuitPanel = &child(root, "QuitPanel", false);
        m.page.AdvertNotReady = &child(root, "AdvertNotReady", false);
        m.settings.AudioButton = {&child(root, "AudioOn", true), &child(root, "AudioOff", false)};
        m.settings.MusicButton = {&child(root, "MusicOn", true), &child(root, "MusicOff", false)};
        auto& sfx = child(root, "Sfx", true).addComponent<engine::AudioSource>();
        // Cleared while the root is still off, so that activating the menu does not play this
        // source.
        sfx.playOnAwake = false;
        m.page.AudioSet = &sfx;
        auto& music = child(root, "Music", true).addComponent<engine::AudioSource>();
        music.setClip(engine().assets().load<engine::AudioClip>("audio/dragon_menu"));
        music.setLoop(true);
        m.settings.AudioMusic = &music;
        m.page.ClickButton = engine().assets().load<engine::AudioClip>("audio/click");
        m.topBar.HeartNumber = textOf(root, "Hearts");
        m.topBar.HeartTimeNumber = textOf(root, "HeartTime");
        m.topBar.DiamondNumber = textOf(root, "Diamonds");
        m.topBar.CoinNumber = textOf(root, "Coins");
        m.upgrades.PlayerHealth = textOf(root, "Health");
        m.upgrades.PlayerAttack = textOf(root, "Attack");
        m.upgrades.PlayerUpCoins = textOf(root, "Price");
        m.upgrades.PlayerLevelNumber = textOf(root, "Level");
        // Lock names count from 1, so the default of 5 gives Lock1 to Lock5, and all start hidden.
        for (int i = 0; i < locks; ++i)
            m.levels.LocksSprite.push_back(&child(root, "Lock" + std::to_string(i + 1), false));
        root.setActive(true);
        menu = &m;
        return m;
    }

    /// A menu with an advert manager whose local service is ready at once; an advert may be
    /// skipped after 1 s and ends by itself after 4 s.
    MenuParts& menuWithAdverts() {
        platform::LocalAdvertSettings s;
        s.readyAfterSeconds = 0;
        s.skippableAfterSeconds = 1;
        s.videoSeconds = 4;
        // Has to come before the manager is added, because the manager initialises the service as
        // soon as it is created.
        platform::Adverts::local().configure(s);
        engine().createObject("Ads").addComponent<MobileAdsManager>();
        auto& m = makeMenu();
        frames(2);
        EXPECT_TRUE(MobileAdsManager::Instance()->IsRewardedVideoReady());
        return m;
    }
    // Time moves in steps of 0.05 s, so timed checks need some margin: the tests run 4.2 s to see
    // the end of a 4 s video.
    void seconds(float s) { engine().runFor(s, 0.05f); }

    // Reads the object's own switch, not its parents', and counts an empty handle as hidden.
    bool shown(const engine::Handle<engine::GameObject>& go) const { return go && go->activeSelf(); }
    // An empty handle gives a marker text, so a missing label fails the comparison instead of
    // crashing the test.
    std::string text(const engine::Handle<engine::Text>& t) const { return t ? t->text() : "<none>"; }
    // The count keeps growing until engine::Audio::reset, so a test either resets between cases or
    // subtracts an earlier count.
    int clicks() const { return engine::Audio::recording()->playCount("audio/click"); }

    MenuParts* menu = nullptr;

private:
    testsupport::TempDir assets_;
    std::optional<MenuParts> parts_;
};

}  // namespace dragon::testing_support
