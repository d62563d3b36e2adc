// The tutorial of level 1: four cards, each closed by a new press, three seconds apart.
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/level/GuideControl.h"
#include "game/level/LevelFixture.h"

namespace dragon::testing_support {
namespace {

// A guide with four cards is started, and the game controller's buttons are then pressed and
// released on the simulated input device while engine time runs through the pauses. A press closes
// the current card, a pause of three seconds follows, and the next card opens and raises the UI
// camera's depth. SetUp ends with the first card already showing, so the tests begin with a press.
// Input needs frames to be seen, so each change of a button is followed by one.
class GuideControlTest : public DragonTest {
protected:
    void SetUp() override {
        DragonTest::SetUp();
        auto& root = engine().createObject("Guide");
        // The guide stays inactive until its camera and cards are assigned; enabled earlier, it
        // would start with empty handles.
        root.setActive(false);
        guide = &root.addComponent<GuideControl>();
        uiCamera = &engine().createObject("UICamera").addComponent<engine::Camera>();
        guide->UICameraSet = uiCamera;
        for (auto* card : {&guide->GuideStart, &guide->GuideEnemy, &guide->GuideJump, &guide->GuideGlide}) {
            auto& go = engine().createObject("Card", &root);
            go.setActive(false);
            *card = &go;
        }
        root.setActive(true);
        frames(1);
    }
    engine::InputSource& input() { return engine().system<engine::InputSystem>().source(); }
    /// Button 1 of the game controller down for one frame, then up.
    void press() {
        // The frame after the release matters as much as the one before it: without it the button
        // would look held, and the next call would not count as a new press.
        input().setDeviceButton(0, true);
        frames(1);
        input().setDeviceButton(0, false);
        frames(1);
    }
    bool shown(const engine::Handle<engine::GameObject>& go) const { return go && go->activeSelf(); }

    engine::Handle<GuideControl> guide;
    engine::Handle<engine::Camera> uiCamera;
};

TEST_F(GuideControlTest, WalksThroughTheFourCardsWithThreeSecondPauses) {
    EXPECT_TRUE(shown(guide->GuideStart));
    EXPECT_EQ(uiCamera->depth, 4);
    press();
    EXPECT_FALSE(shown(guide->GuideStart));
    EXPECT_EQ(guide->CurrentStep, 1);
    press();  // during the pause: ignored, and it does not shorten the pause
    // About 2.5 s after the first press the second card is still hidden; 0.6 s more carry it past
    // three seconds. The step stays at 1 while the card opens, because it moves on when a card
    // closes, and it ends at 3 with the last one.
    engine().runFor(2.5f);
    EXPECT_FALSE(shown(guide->GuideEnemy));
    engine().runFor(0.6f);
    EXPECT_TRUE(shown(guide->GuideEnemy));
    EXPECT_EQ(uiCamera->depth, 101);
    EXPECT_EQ(guide->CurrentStep, 1);
    press();
    engine().runFor(3.1f);
    EXPECT_TRUE(shown(guide->GuideJump));
    press();
    engine().runFor(3.1f);
    EXPECT_TRUE(shown(guide->GuideGlide));
    press();
    EXPECT_FALSE(shown(guide->GuideGlide));
    EXPECT_EQ(guide->CurrentStep, 3);
}

TEST_F(GuideControlTest, APressStillHeldWhenTheNextCardShowsDoesNotCloseIt) {
    press();
    // This button goes down during the pause and stays down, so it gives no new press once the
    // card is open. Only the release and a fresh press of the other button close it.
    input().setDeviceButton(1, true);  // jump, held across the pause
    frames(1);
    engine().runFor(3.1f);
    EXPECT_TRUE(shown(guide->GuideEnemy));
    frames(5);
    EXPECT_TRUE(shown(guide->GuideEnemy));
    input().setDeviceButton(1, false);
    frames(1);
    press();
    EXPECT_FALSE(shown(guide->GuideEnemy));
}

TEST_F(GuideControlTest, APausedLevelPausesTheGuide) {
    // Frames still run at time scale 0 and the press still reaches the input system, so the guide
    // itself has to ignore it. The scale is global and is set back for the tests that follow.
    engine::Time::setTimeScale(0);
    press();
    EXPECT_TRUE(shown(guide->GuideStart));
    engine::Time::setTimeScale(1);
}

}  // namespace
}  // namespace dragon::testing_support
