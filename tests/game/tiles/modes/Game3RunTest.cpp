// The run of the floors mode: the floor change and its timeline, hearts, the best floor kept in the
// preference store, the volume carried across a restart, and a restart whose new scene still gets
// the hub's reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/tiles/core/BrixAIController.h"
#include "game/tiles/core/BrixManager.h"
#include "game/tiles/core/GroundCollider.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/modes/Game3Fixture.h"

namespace Brix::testing_support {
namespace {

engine::Vector3 startMarkOf(engine::Engine& e, engine::Transform& container) {
    for (engine::GameObject* s : e.findAllWithTag("Start"))
        if (&s->transform().root() == &container) return s->transform().position();
    ADD_FAILURE() << "no start mark under " << container.gameObject().name();
    return {};
}

TEST_F(Game3Test, TheFloorChangeSlidesBuildsMovesTheCharacterAndClearsTheOldFloor) {
    basicCatalogue(3, 1, 1);
    startToMenu();
    Game3& g = game();
    g.StartGame();
    frames(2);
    ASSERT_TRUE(hero().activate);
    const size_t introPatterns = g.floors.spawnedPatterns.size();
    engine::Transform& floorB = engine().find("FloorB")->transform();

    g.NextLevel();  // as the hub reports the goal
    EXPECT_TRUE(g.interFloorTransition);
    EXPECT_EQ(g.floor, 2);
    EXPECT_EQ(g.floors.currentPatternContainer, 1);
    const size_t both = g.floors.spawnedPatterns.size();
    EXPECT_GT(both, introPatterns);
    g.NextLevel();  // reported again while the floors slide: ignored
    EXPECT_EQ(g.floors.spawnedPatterns.size(), both);
    EXPECT_EQ(g.floor, 2);

    frames(6);  // 0.375 s: the character has not moved over yet
    EXPECT_NE(hero().transform().root().gameObject().name(), "FloorB");
    frames(2);  // 0.5 s: it stands on the new floor's start, which still slides in
    EXPECT_EQ(&hero().transform().root(), &floorB);
    EXPECT_NEAR(
        glm::distance(hero().transform().position(),
                      startMarkOf(engine(), floorB) + engine::Vector3(0, PatternSettings::playerYOffset, 0)),
        0, 1e-3f);
    EXPECT_EQ(text("Canvas/FloorLabel/Text").text(), "FLOOR 2");
    EXPECT_TRUE(g.interFloorTransition);
    frames(5);  // 0.8125 s
    EXPECT_TRUE(g.interFloorTransition);
    frames(3);  // 1 s: the slide is over
    EXPECT_FALSE(g.interFloorTransition);
    EXPECT_TRUE(hero().activate);
    EXPECT_NEAR(floorB.localPosition().z, 0, 1e-4f);
    EXPECT_EQ(g.floors.spawnedPatterns.size(), both - introPatterns);
    for (auto& p : g.floors.spawnedPatterns) EXPECT_EQ(p->transform().parent(), &floorB);
    frames(1);
    EXPECT_EQ(engine().find("FloorA")->transform().childCount(), 0) << "the old floor is still there";
    // These tiles bring their own models: the pool never made them and keeps none of them.
    EXPECT_EQ(engine().find("Pool")->transform().childCount(), 0);
    EXPECT_FLOAT_EQ(g.initialCharacterZPosition, hero().transform().position().z);
}

TEST_F(Game3Test, AFloorChangeStandsWithoutAStartOrACharacterAndTakesTheEnemiesAlong) {
    pattern("Intro", "Introductory", 3, "", "##S##");
    pattern("Start", "Start", 3);  // no start mark
    pattern("End", "End", 1);
    pattern("Connector", "Connector", 1);
    pattern("Easy", "Easy", 1);
    startToMenu();
    Game3& g = game();
    g.StartGame();
    frames(2);
    // An enemy standing on a tile of the first floor.
    engine::GameObject& enemy = engine().createObject("Imp");
    enemy.addComponent<BrixAIController>();
    engine::GameObject* tile =
        g.floors.spawnedPatterns.front()->getComponentInChildren<GroundCollider>()->levelTile.get();
    enemy.transform().setParent(&tile->transform().child(0)->transform(), false);
    engine::Handle<engine::GameObject> imp(&enemy);

    engine::LogCapture log;
    g.NextLevel();
    frames(8);
    engine::Transform& floorB = engine().find("FloorB")->transform();
    EXPECT_TRUE(log.contains("has no object tagged Start; the character goes to 'FloorB/Start/Tile'"));
    engine::GameObject* firstGround = g.floors.spawnedPatterns.back()->transform().parent() == &floorB
                                          ? engine().find("FloorB/Start/Tile")
                                          : nullptr;
    ASSERT_TRUE(firstGround);
    EXPECT_NEAR(glm::distance(hero().transform().position(),
                              firstGround->transform().position() +
                                  engine::Vector3(0, PatternSettings::playerYOffset, 0)),
                0, 1e-3f);
    frames(10);
    EXPECT_FALSE(imp) << "the enemy of the old floor is still there";

    // The character gone in the middle of a change: the change still ends and clears.
    g.NextLevel();
    engine().destroy(g.activeCharacter.get());
    frames(20);
    EXPECT_FALSE(g.interFloorTransition);
    EXPECT_EQ(floorB.childCount(), 0);
}

TEST_F(Game3Test, ALostLifeTakesAHeartAndDeathTakesThemAll) {
    basicCatalogue();
    startToMenu();
    Game3& g = game();
    g.StartGame();  // the hearts show
    auto shown = [&] {
        std::vector<bool> v;
        for (const char* h : {"Canvas/Hearts/H0", "Canvas/Hearts/H1", "Canvas/Hearts/H2"})
            v.push_back(image(h).enabled());
        return v;
    };
    using testing::ElementsAre;
    BrixManager& hub = *BrixManager::instance();
    hub.PlayerLifeLost(3);
    hub.PlayerLifeLost(0);
    EXPECT_THAT(shown(), ElementsAre(true, true, true));
    hub.PlayerLifeLost(2);
    EXPECT_THAT(shown(), ElementsAre(true, true, false));
    hub.PlayerLifeLost(1);
    EXPECT_THAT(shown(), ElementsAre(true, false, false));
    g.floor = 3;
    hub.PlayerDead();
    EXPECT_THAT(shown(), ElementsAre(false, false, false));
    EXPECT_EQ(text("Canvas/GameOver/Floor").text(), "3");
}

TEST_F(Game3Test, TheBestFloorIsKeptAtDeathAndCanBeReset) {
    basicCatalogue();
    struct Run {
        int diesOn;
        std::string menuBest, shownBest;
        int stored;
    };
    // A first run with nothing stored, a better run, a worse one.
    const Run runs[] = {{4, "BEST 0", "4", 4}, {2, "BEST 4", "4", 4}, {6, "BEST 4", "6", 6}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.diesOn);
        resetEngine();
        startToMenu();
        EXPECT_EQ(text("Canvas/Best").text(), r.menuBest);
        game().floor = r.diesOn;
        game().PlayerDead();
        EXPECT_EQ(text("Canvas/GameOver/Floor").text(), std::to_string(r.diesOn));
        EXPECT_EQ(text("Canvas/GameOver/Best").text(), r.shownBest);
        // Written through at once: a store opened afresh reads it.
        openStore();
        EXPECT_EQ(platform::PlayerPrefs::GetInt("Highscore"), r.stored);
    }
    game().ResetHighscore();
    EXPECT_EQ(text("Canvas/Best").text(), "BEST 0");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Highscore", -1), 0);
}

TEST_F(Game3Test, ARestartFadesTheVolumeOutAndBackAndTheNewSceneHearsTheHub) {
    basicCatalogue();
    startToMenu();
    seconds(1);  // the sound has faded in
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    engine().find("Canvas/SettingsMenu/Volume")->getComponent<engine::Slider>()->setValue(0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);

    engine::Handle<Game3> first(&game());
    first->RestartGame();
    frames(1);
    first->RestartGame();  // a second click while the first fade runs
    frames(3);             // 0.25 s of a 0.5 s fade
    EXPECT_NEAR(engine::AudioListener::volume(), 0.2f, 0.05f);
    seconds(0.5f);
    ASSERT_FALSE(first) << "the scene was not reloaded";
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(ListenerVolume::initialAudioListenerSound, 0.4f)
        << "the second click read a half-faded volume";

    seconds(2.25f);  // the new title
    ASSERT_TRUE(game().patternsLoaded);
    seconds(1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    EXPECT_FLOAT_EQ(engine().find("Canvas/SettingsMenu/Volume")->getComponent<engine::Slider>()->value(),
                    0.4f);

    // The hub that survived the reload reports to the new mode.
    ASSERT_TRUE(BrixManager::instance());
    BrixManager::instance()->SmashPot({0, 0, 0});
    BrixManager::instance()->PickupCoin({0, 0, 0});
    EXPECT_EQ(game().purse.gold, 25);
    EXPECT_EQ(text("Canvas/Gold").text(), "25");
    game().StartGame();
    game().NextLevel();
    EXPECT_EQ(game().floor, 2);
}

}  // namespace
}  // namespace Brix::testing_support
