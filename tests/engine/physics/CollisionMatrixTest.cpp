/*
 * Checks which pairs of layers may touch, first in the matrix itself and then in falling bodies,
 * triggers, compound bodies and character controllers. The matrix is static state in Layers, not
 * part of an engine, so both fixtures reset it after each test. Tests fill it by parsing JSON, by
 * setting single pairs, or by starting an engine on a written game.json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

namespace engine::test {
namespace {

// Layer numbers of the game's own game.json, which every engine of these tests reads.
constexpr int kDefault = 0, kGround = 8, kPlayer = 9, kMonster = 10, kPickup = 12;

class CollisionMatrixTest : public PhysicsTest {
protected:
    void TearDown() override { Layers::resetCollisions(); }
    // The file name passed here is only a label: it turns up in the text of a DataError, which the
    // broken matrix test looks for.
    void read(const char* json) { Layers::readCollisionMatrix(nlohmann::json::parse(json), "game.json"); }

    // A ball dropped from 2 units onto a floor on `floorLayer`; where it is after two seconds.
    float dropOnto(int ballLayer, int floorLayer) {
        GameObject& f = floor();
        f.setLayer(floorLayer);
        GameObject& ball = engine->createObject("Ball");
        ball.setLayer(ballLayer);
        ball.transform().setPosition(Vector3(0, 2, 0));
        ball.addComponent<SphereCollider>();
        body(ball);
        seconds(2);
        return ball.transform().position().y;
    }
};

// A pair touches only if each side allows the other. With Pickup listing Player and Player listing
// Ground, Pickup accepts Player but Player does not accept Pickup, so the answer is false.
TEST_F(CollisionMatrixTest, ListedLayersTouchOnlyWhatBothSidesAllow) {
    struct Case {
        const char* matrix;
        int a, b;
        bool touch;
    };
    const Case cases[] = {
        {"{}", kPickup, kGround, true},
        {R"({"Pickup": ["Player"]})", kPickup, kPlayer, true},
        {R"({"Pickup": ["Player"]})", kPlayer, kPickup, true},  // an unlisted layer allows all
        {R"({"Pickup": ["Player"]})", kPickup, kGround, false},
        {R"({"Pickup": ["Player"]})", kGround, kPickup, false},
        {R"({"Pickup": ["Player"]})", kPickup, kPickup, false},
        {R"({"Pickup": ["Player"], "Player": ["Ground"]})", kPickup, kPlayer, false},
        {R"({"Monster": ["Ground", "Player", "Monster"]})", kMonster, kMonster, true},
        {R"({"Monster": []})", kMonster, kDefault, false},
    };
    for (const Case& c : cases) {
        read(c.matrix);
        EXPECT_EQ(Layers::collides(c.a, c.b), c.touch) << c.matrix << " " << c.a << "-" << c.b;
        // The mask must agree with collides(): bit b of layer a's mask is set exactly when the two
        // touch.
        EXPECT_EQ(((Layers::collisionMask(c.a) >> c.b) & 1u) != 0, c.touch) << c.matrix;
    }
}

TEST_F(CollisionMatrixTest, ABrokenMatrixNamesTheFileAndTheEntryAndKeepsTheOldOne) {
    // A valid matrix goes in first, one that forbids Pickup with Ground. The default allows that
    // pair, so a failed read that reset the matrix would show up below.
    read(R"({"Pickup": ["Player"]})");
    struct Case {
        const char* matrix;
        // The path to the bad entry. A wrong list element is given by its index from 0, so the
        // second name in a list is [1].
        const char* where;
    };
    const Case cases[] = {
        {R"({"Nowhere": []})", "collisionMatrix.Nowhere"},
        {R"({"Pickup": ["Player", "Nowhere"]})", "collisionMatrix.Pickup[1]"},
        {R"({"Pickup": "Player"})", "collisionMatrix.Pickup"},
        {R"({"Pickup": [3]})", "collisionMatrix.Pickup[0]"},
        {R"(["Pickup"])", "collisionMatrix"},
    };
    for (const Case& c : cases) {
        try {
            read(c.matrix);
            ADD_FAILURE() << "accepted " << c.matrix;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("game.json: ") + c.where), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(Layers::collides(kPickup, kGround)) << "a failed read must not change the matrix";
    }
}

TEST_F(CollisionMatrixTest, BodiesOnLayersThatDoNotTouchPassThroughEachOther) {
    Layers::setCollides(kPlayer, kGround, false);
    // The floor's top is at 0, so anything clearly below it has fallen through.
    EXPECT_LT(dropOnto(kPlayer, kGround), -1.0f);
}

TEST_F(CollisionMatrixTest, BodiesOnLayersThatTouchStillCollide) {
    // Switches off a pair that is not involved, to show that the setting does not spill over to
    // Player and Ground.
    Layers::setCollides(kPlayer, kMonster, false);
    EXPECT_NEAR(dropOnto(kPlayer, kGround), 0.5f, 0.05f);
}

TEST_F(CollisionMatrixTest, AnObjectMovedToAnotherLayerMeetsWhatItsNewLayerMeets) {
    Layers::setCollides(kPickup, kGround, false);
    GameObject& f = floor();
    f.setLayer(kGround);
    GameObject& ball = engine->createObject("Ball");
    ball.transform().setPosition(Vector3(0, 1, 0));
    ball.addComponent<SphereCollider>();
    body(ball);
    seconds(1);
    // The ball must be resting on the floor before its layer changes; otherwise the fall below
    // would not prove that an existing contact is dropped.
    ASSERT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    ball.setLayer(kPickup);
    seconds(1);
    EXPECT_LT(ball.transform().position().y, -1.0f);
}

TEST_F(CollisionMatrixTest, TriggerVolumesReportOnlyLayersTheyTouch) {
    read(R"({"Pickup": ["Player"]})");
    GameObject& coin = trigger("Coin", Vector3(0));
    coin.setLayer(kPickup);
    ContactLog& coinLog = coin.addComponent<ContactLog>();
    for (auto [name, layer] : {std::pair{"Dragon", kPlayer}, std::pair{"Boar", kMonster}}) {
        GameObject& walker = box(name, Vector3(-3, 0, 0), Vector3(0.8f));
        walker.setLayer(layer);
        body(walker, true);
        // 60 steps of 0.1 carry the walker from x = -3 to 3, right through the coin at 0 and out
        // again, so an allowed layer gives both an enter and an exit.
        for (int i = 0; i < 60; ++i) {
            walker.transform().setPosition(walker.transform().position() + Vector3(0.1f, 0, 0));
            frames(1);
        }
    }
    EXPECT_EQ(coinLog.events, (std::vector<std::string>{"trigger+:Dragon", "trigger-:Dragon"}));
}

TEST_F(CollisionMatrixTest, CompoundPartsOnTheirOwnLayerReportOnlyWhatTheyTouch) {
    // A body whose child volume is a pickup sensor: the sensor must not report the ground.
    read(R"({"Pickup": ["Player"]})");
    GameObject& f = floor();
    f.setLayer(kGround);
    GameObject& dragon = box("Dragon", Vector3(0, 2, 0), Vector3(1));
    dragon.setLayer(kPlayer);
    GameObject& sensor = box("Sensor", Vector3(0, 2, 0), Vector3(3), &dragon);
    sensor.setLayer(kPickup);
    sensor.getComponent<BoxCollider>()->setTrigger(true);
    // The log sits on the body's object, which also hears about its child colliders, so a wrong
    // sensor event would be recorded here.
    ContactLog& log = dragon.addComponent<ContactLog>();
    body(dragon);
    seconds(2);
    EXPECT_EQ(log.count("trigger+:Floor"), 0);
    // The dragon's own box still lands on the floor: layers are judged for each collider, not once
    // for the whole body.
    EXPECT_EQ(log.count("collision+:Floor"), 1);
}

TEST_F(CollisionMatrixTest, ACharacterControllerWalksThroughWhatItsLayerDoesNotTouch) {
    Layers::setCollides(kPlayer, kMonster, false);
    floor().setLayer(kGround);
    GameObject& wall = box("Wall", Vector3(2, 1, 0), Vector3(0.5f, 2, 4));
    wall.setLayer(kMonster);
    GameObject& hero = engine->createObject("Hero");
    hero.setLayer(kPlayer);
    hero.transform().setPosition(Vector3(0, 1.1f, 0));
    auto& cc = hero.addComponent<CharacterController>();
    frames(1);
    for (int i = 0; i < 40; ++i) {
        // 40 moves of 0.1 add up to x = 4 if nothing blocks. The wall's near face is at 1.75, so a
        // blocked hero would stay well short of 3.5. The small downward part brings it to the
        // floor.
        cc.move(Vector3(0.1f, -0.05f, 0));
        frames(1);
    }
    EXPECT_GT(hero.transform().position().x, 3.5f);
}

class GameSettingsMatrixTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The engine is torn down first and the matrix reset last, so nothing a game.json set is
        // left for later tests.
        EngineTest::TearDown();
        Layers::resetCollisions();
    }
};

TEST_F(GameSettingsMatrixTest, TheEngineReadsTheMatrixOfGameJsonAndReportsABrokenOne) {
    // An empty list means that Pickup touches nothing, not that it has no limits.
    writeAsset("game.json", R"({"layers": {"Ground": 8, "Pickup": 12}, "collisionMatrix": {"Pickup": []}})");
    writeScene("Empty", R"({"objects": []})");
    ASSERT_TRUE(start("Empty"));
    EXPECT_FALSE(Layers::collides(12, 8));
    // Ends the first engine, so that the next start reads the rewritten file.
    resetEngine();

    writeAsset("game.json", R"({"layers": {"Ground": 8}, "collisionMatrix": {"Ground": ["Lava"]}})");
    // Has to exist before start(), because the error is logged while the engine starts.
    LogCapture log;
    // A broken matrix is reported but does not keep the engine from starting.
    ASSERT_TRUE(start("Empty"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "game.json: collisionMatrix.Ground[0]: no layer named 'Lava'"));
    EXPECT_TRUE(Layers::collides(12, 8)) << "a new engine starts from a matrix where every pair touches";
}

}  // namespace
}  // namespace engine::test
