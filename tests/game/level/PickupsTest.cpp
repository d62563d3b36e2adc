// Coins that fly in and count once, the chest that pays once, and the level-end relay.
#include "engine/anim/LegacyAnimation.h"
#include "game/level/CoinCollcet.h"
#include "game/level/EndLevel.h"
#include "game/level/GiveGoldControl.h"
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

// Contacts are handed straight to the component under test by calling its handler, so these tests
// depend on tags and timing and not on the physics step.
class PickupsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        makeLevel();
        // This must follow makeLevel(), because the collector goes on the level's player object.
        collector = &player->gameObject().addComponent<CoinCollcet>();
        frames(1);
    }
    engine::Handle<CoinCollcet> collector;
};

TEST_F(PickupsTest, ACoinCountsOnceAndOnlyWhenItsFlightEnds) {
    // Player and coin share the same height and depth, so the flight runs along x alone and its
    // end can be checked with x near 0.
    player->transform().setPosition({0, 1, 0});
    auto& coin = tagged("Coin", {3, 1, 0});
    // The coin object is destroyed during the test. The handle turns false when that happens,
    // while the plain reference could no longer be used.
    engine::Handle<engine::GameObject> coinHandle = &coin;
    auto& box = *coin.getComponent<engine::BoxCollider>();
    collector->OnTriggerEnter(box);
    // The same contact arrives twice. The first one switches the collider off and the final count
    // of 1 shows that the second adds nothing.
    collector->OnTriggerEnter(box);
    EXPECT_FALSE(box.enabled());
    // The two runs stop at 0.15 s and 0.25 s, so the flight has to end between them. The coin is
    // counted then, not on contact.
    engine().runFor(0.15f);
    EXPECT_EQ(controller->CurrentCoin, 0) << "still in flight";
    engine().runFor(0.1f);
    EXPECT_EQ(controller->CurrentCoin, 1);
    EXPECT_EQ(text(controller->CoinLabel), "1");
    EXPECT_NEAR(coin.transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(coin.transform().localScale().x, 0, 1e-4f);
    engine().runFor(0.3f);
    EXPECT_FALSE(coinHandle) << "the coin is removed after its flight";
    EXPECT_EQ(controller->CurrentCoin, 1);
}

TEST_F(PickupsTest, ACoinStillInFlightWhenTheLevelIsWonIsNotSaved) {
    auto& coin = tagged("Coin", {1, 0, 0});
    collector->OnTriggerEnter(*coin.getComponent<engine::BoxCollider>());
    controller->GameWin();
    // 0.3 s is longer than a flight, so a coin landing after the win would have changed the saved
    // total by now.
    engine().runFor(0.3f);
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_EQ(text(ui->CoinsText), "0") << "the win panel shows what was saved";
}

TEST_F(PickupsTest, OnlyCoinsAreCollected) {
    auto& other = tagged("FireAttack");
    collector->OnTriggerEnter(*other.getComponent<engine::BoxCollider>());
    // Long enough for a coin to land, so a wrongly started flight would show up in the count.
    engine().runFor(0.5f);
    EXPECT_EQ(controller->CurrentCoin, 0);
    EXPECT_TRUE(other.getComponent<engine::BoxCollider>()->enabled());
}

class ChestTest : public PickupsTest {
protected:
    // Builds the collision by hand with only the other object filled in. The chest member must be
    // set before this is called.
    void bump(const std::string& tag) {
        auto& go = engine().createObject("Bumper");
        go.setTag(tag);
        engine::Collision c;
        c.gameObject = &go;
        chest->OnCollisionEnter(c);
    }
    engine::Handle<GiveGoldControl> makeChest() {
        auto& go = engine().createObject("Chest");
        go.addComponent<engine::BoxCollider>();
        return &go.addComponent<GiveGoldControl>();
    }
    engine::Handle<GiveGoldControl> chest;
};

TEST_F(ChestTest, PaysTenCoinsOnceASecondAfterThePlayerBumpsIt) {
    chest = makeChest();
    // Taken before the payout, so the object can still be examined once the chest has switched
    // itself off.
    engine::Handle<engine::GameObject> chestObject = &chest->gameObject();
    bump("Player");
    bump("Player");
    // Stops at 0.9 s and then 1.1 s, on both sides of the one-second delay. The second bump must
    // neither restart the wait nor add another ten coins.
    engine().runFor(0.9f);
    EXPECT_EQ(controller->CurrentCoin, 0);
    engine().runFor(0.2f);
    EXPECT_EQ(controller->CurrentCoin, 10);
    EXPECT_TRUE(shown(ui->GiveCoinsLabel));
    EXPECT_FALSE(chestObject->activeSelf());
    engine().runFor(2);
    EXPECT_EQ(controller->CurrentCoin, 10);
}

TEST_F(ChestTest, IgnoresOthersAndADragonOnDeadlyGround) {
    chest = makeChest();
    bump("Monster");
    // While this flag is set a bump from the player is refused. After it is cleared the same chest
    // must still pay.
    GameData::PlayerDead = true;
    bump("Player");
    engine().runFor(1.5f);
    EXPECT_EQ(controller->CurrentCoin, 0);
    GameData::PlayerDead = false;
    bump("Player");
    engine().runFor(1.5f);
    EXPECT_EQ(controller->CurrentCoin, 10) << "a refused bump does not latch the chest";
}

TEST_F(PickupsTest, EndLevelCallsTheNamedHandlerOrNothing) {
    auto& relayObject = engine().createObject("Relay");
    auto& relay = relayObject.addComponent<EndLevel>();
    relay.nextLevelFunctionName = "GameWin";
    // No target is set yet, so the call must do nothing. Once the target is the controller's
    // object, the same name ends the level.
    relay.NextLevel();
    EXPECT_FALSE(GameData::GameEnd);
    relay.nextLevelTargetObject = &controller->gameObject();
    relay.NextLevel();
    EXPECT_TRUE(GameData::GameEnd);
}

}  // namespace
}  // namespace dragon::testing_support
