/*
 * Builds a complete floors-mode game out of text written to the test's asset folder, then runs it
 * at a fixed frame step. SetUp writes settings, templates and the pattern legend and opens the
 * preference store; a test adds its pattern files and then starts the scene, in that order,
 * because the catalogue is read once the scene runs. Inside the scene the hub passes game events
 * to the mode by operation name, and the mode reaches its interface by object path, so names in
 * the scene text and in the accessors must agree. Several settings are static and outlive the
 * engine, so they are reset around each test.
 */
#pragma once
// A small floors-mode scene for the Game3 tests: portrait 1080 x 1920, the mode's orthographic
// camera looking down the floors, the pool, the hub wired to the mode, the catalogue over patterns
// the test draws, a preference store in a temporary folder, and just enough interface (labels,
// hearts, overlay, slider, fader) to read what the mode shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixCharacterController.h"
#include "game/tiles/modes/Game3.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace Brix::testing_support {

// A power of two, so frame times add up without rounding: 1 s is exactly 16 frames and 2.25 s
// exactly 36.
inline constexpr float kModeFrame = 1.0f / 16.0f;

// Tests call the accessors only after a successful start: game(), text(), image() and hero()
// dereference what they find without a check.
class Game3Test : public testsupport::EngineTest {
protected:
    void SetUp() override {
        setScreenSize(1920, 1080);  // the portrait scene turns it
        // Static, like the listener volume below. Set here and again in TearDown, so a volume
        // stored by one test does not reach the next.
        ListenerVolume::initialAudioListenerSound = -1;
        engine::AudioListener::setVolume(1);
        openStore();
        // The layer names are the ones the templates below use for their objects and masks, so a
        // rename has to be made in both places.
        writeAsset("game.json", R"({"games": {"tiles": {"firstScene": "Game3"}},
                                    "layers": {"Ground": 8, "Player": 9, "Barrier": 11}})");
        // Cells are 2 units and floors 5 cells wide, so a floor is 10 units across and each grid
        // line in pattern() needs five characters.
        writeAsset("XML/patternSettings.xml",
                   "<PatternSettingsContainer><patternPath>pat</patternPath><tiledSize>2</tiledSize>"
                   "<gridX>5</gridX><playerYOffset>0.5</playerYOffset></PatternSettingsContainer>");
        // The box is as wide as a cell and reaches from y 0 to 0.5 (centre 0.25, height 0.5). Its
        // top is the height given by playerYOffset above and by the hero's groundOffset below.
        writeTemplate("t/Tile", R"({"name": "Tile", "components": [{"type": "LevelTiles"}], "children": [
            {"name": "Model", "layer": "Ground", "components": [
              {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [2, 0.5, 2]}, {"type": "GroundCollider"}]}]})");
        writeTemplate("t/Mark", R"({"name": "Start_Symbol", "tag": "Start"})");
        // The collider reaches from 0 to 0.8 above the hero's origin, so the origin is at the
        // feet. With one life, the first loss is the last.
        writeTemplate("t/Hero", R"({"name": "Hero", "tag": "Player", "layer": "Player", "components": [
            {"type": "BoxCollider", "center": [0, 0.4, 0], "size": [0.5, 0.8, 0.5]},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BrixPlayerController", "groundLayerMask": ["Ground"], "groundOffset": [0, 0.5, 0],
             "barrierLayerMask": ["Barrier"], "moveTime": 0.25, "lives": 1}]})");
        // In a grid, a dot is an empty cell, # a tile, and S a tile with the Start mark on it. The
        // cell size repeats tiledSize and has to change with it.
        writeAsset("pat/Legend.legend.txt",
                   "root: Pattern\nrows: gridZ\ncell: 2\n. -\n# t/Tile\nS t/Tile t/Mark\n");
    }
    // The engine goes first, while the store is still in use by PlayerPrefs; then PlayerPrefs lets
    // go of the store, and only then is it destroyed, so no pointer to a dead store is left
    // behind.
    void TearDown() override {
        EngineTest::TearDown();
        platform::PlayerPrefs::use(nullptr);
        store_.reset();
        ListenerVolume::initialAudioListenerSound = -1;
        BrixCharacterController::flipVerticalInput = false;
        BrixCharacterController::flipHorizontalInput = false;
    }

    // Also serves to reopen the store in the middle of a test: the folder stays the same for the
    // whole test, so what was saved before can be read back through a new connection.
    void openStore() {
        platform::PlayerPrefs::use(nullptr);
        // The assignment below would open the new store before destroying the old one, hence the
        // separate reset.
        store_.reset();  // one connection at a time
        store_ = platform::PreferenceStore::open(saveDir_.path());
        platform::PlayerPrefs::use(store_.get());
    }

    /// A pattern file: `rows` lines of `line` (the first and last lines may differ).
    void pattern(const std::string& name, const std::string& type, int rows, const std::string& extra = "",
                 const std::string& lastLine = "#####") {
        // For 3 rows and a last line of ##S## the grid is two full lines and then ##S##. The last
        // line is written whatever the count, so rows must be at least 1 to agree with gridZ. Text
        // in extra goes in front of the grid and needs its own line end.
        std::string grid;
        for (int i = 0; i < rows - 1; ++i) grid += "#####\n";
        grid += lastLine + "\n";
        writeAsset("pat/" + name + ".pattern.txt", "type: " + type + "\ngridZ: " + std::to_string(rows) +
                                                       "\ntopEntrances: 31\nbottomEntrances: 31\n" + extra +
                                                       "grid:\n" + grid);
    }
    /// The usual four kinds every floor needs, each one row long unless asked otherwise.
    void basicCatalogue(int startRows = 1, int middleRows = 1, int endRows = 1) {
        // Intro and Start carry the S cell, which gives them an object tagged Start. Easy is the
        // single middle kind, so tests of higher tiers add their own.
        pattern("Intro", "Introductory", 3, "", "##S##");
        pattern("Start", "Start", startRows, "", "##S##");
        pattern("End", "End", endRows);
        pattern("Connector", "Connector", 1);
        pattern("Easy", "Easy", middleRows);
    }

    /// The scene; `cameraSize` is the orthographic half-height of the camera, `cameraPlace` its
    /// transform (by default looking up the floors along +z).
    void writeGame3Scene(
        float cameraSize = 13, const std::string& gameFields = "",
        const std::string& cameraPlace = R"({"position": [0, 30.6, -25.7], "rotation": [50, 0, 0]})") {
        // gameFields is pasted behind the last field of the Game3 component, so it must begin with
        // a comma; cameraPlace must be a whole JSON object. FloorA and FloorB are containers 0 and
        // 1 of the mode.
        writeScene("Game3", R"({"orientation": "portrait", "objects": [
          {"name": "Main Camera", "tag": "MainCamera", "transform": )" +
                                cameraPlace + R"(,
           "components": [{"type": "Camera", "orthographic": true, "orthographicSize": )" +
                                std::to_string(cameraSize) + R"(, "farClipPlane": 200}]},
          {"name": "Pool", "components": [{"type": "BrixObjectPool"}]},
          {"name": "Catalogue", "components": [{"type": "PatternLoader", "patternLocation": "pat"}]},
          {"name": "Hub", "components": [{"type": "BrixManager",
            "nextLevelEvents": [{"target": "Game3", "op": "NextLevel"}],
            "potSmashEvents": [{"target": "Game3", "op": "SmashedPot", "pass": true}],
            "coinPickupEvents": [{"target": "Game3", "op": "PickedUpCoin", "pass": true}],
            "lifeLostEvents": [{"target": "Game3", "op": "PlayerLifeLost", "pass": true}],
            "playerDeadEvents": [{"target": "Game3", "op": "PlayerDead"}]}]},
          {"name": "FloorA"}, {"name": "FloorB"},
          {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
            {"name": "Title"}, {"name": "Overlay", "components": [{"type": "Image"}]},
            {"name": "Best", "components": [{"type": "Text"}]},
            {"name": "TapToStart"}, {"name": "Settings"},
            {"name": "FloorLabel", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
            {"name": "Hearts", "active": false, "children": [
              {"name": "H0", "components": [{"type": "Image"}]}, {"name": "H1", "components": [{"type": "Image"}]},
              {"name": "H2", "components": [{"type": "Image"}]}]},
            {"name": "GameOver", "children": [{"name": "Floor", "components": [{"type": "Text"}]},
                                              {"name": "Best", "components": [{"type": "Text"}]}]},
            {"name": "SettingsMenu", "children": [{"name": "Volume", "components": [{"type": "Slider", "value": 1,
              "onValueChanged": [{"target": "Game3", "op": "SetGameVolume", "pass": true}]}]}]},
            {"name": "Gold", "components": [{"type": "Text"}]},
            {"name": "Fader", "components": [{"type": "Image"}]}]},
          {"name": "ScreenFader", "components": [{"type": "ScreenFader", "FadeImage": "Canvas/Fader", "fadeSpeed": 0.25}]},
          {"name": "Game3", "components": [{"type": "Game3", "screenFader": "ScreenFader", "characterTemplate": "t/Hero",
            "patternContainers": ["FloorA", "FloorB"], "gameTitle": "Canvas/Title", "mainMenuOverlay": "Canvas/Overlay",
            "settingsButton": "Canvas/Settings", "tapToStartButton": "Canvas/TapToStart", "textBestFloorMainMenu": "Canvas/Best",
            "textFloor": "Canvas/FloorLabel", "hearts": "Canvas/Hearts",
            "individualHearts": ["Canvas/Hearts/H0", "Canvas/Hearts/H1", "Canvas/Hearts/H2"],
            "floorText": "Canvas/FloorLabel/Text", "gameOverMenu": "Canvas/GameOver", "gameSettingsMenu": "Canvas/SettingsMenu",
            "textCurrentFloor": "Canvas/GameOver/Floor", "textBestFloor": "Canvas/GameOver/Best",
            "volumeSlider": "Canvas/SettingsMenu/Volume", "goldText": "Canvas/Gold", "uiCanvas": "Canvas")" +
                                gameFields + R"(}]}]})");
    }

    /// Starts the scene and waits until the menu is shown (the title stays 2 s).
    void startToMenu(float cameraSize = 13, const std::string& gameFields = "",
                     const std::string& cameraPlace = "") {
        // An empty place means the default of writeGame3Scene, which is thereby stated in one spot
        // only.
        if (cameraPlace.empty())
            writeGame3Scene(cameraSize, gameFields);
        else
            writeGame3Scene(cameraSize, gameFields, cameraPlace);
        ASSERT_TRUE(start("Game3"));
        seconds(2.25f);
        ASSERT_TRUE(game().patternsLoaded);
    }

    void frames(int n) { engine().runFrames(n, kModeFrame); }
    // Rounds up to whole frames, so a wait is never shorter than asked: 0.3 s is 4.8 frames and
    // runs 5.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kModeFrame))); }

    Game3& game() { return *engine().findObjectOfType<Game3>(); }
    // Takes a path because plain names repeat: there is a Best label on the main menu and another
    // on the game over menu.
    engine::Text& text(const char* path) { return *engine().find(path)->getComponent<engine::Text>(); }
    engine::Image& image(const char* path) { return *engine().find(path)->getComponent<engine::Image>(); }
    BrixCharacterController& hero() {
        return *game().activeCharacter->getComponent<BrixCharacterController>();
    }

    /// Names of the placed patterns from index `from` on.
    std::vector<std::string> placed(size_t from = 0) {
        // A destroyed pattern yields "gone" instead of being skipped, so positions in the result
        // still match spawnedPatterns, shifted by from.
        std::vector<std::string> out;
        for (size_t i = from; i < game().floors.spawnedPatterns.size(); ++i)
            out.push_back(game().floors.spawnedPatterns[i] ? game().floors.spawnedPatterns[i]->name()
                                                           : "gone");
        return out;
    }

private:
    // Declared before the store so that it is destroyed after it: the folder must outlast the
    // connection to the files in it.
    testsupport::TempDir saveDir_;
    std::unique_ptr<platform::PreferenceStore> store_;
};

}  // namespace Brix::testing_support
