/*
 * Checks the corner of the menu that shows either a gift button or the time left until the next
 * gift. A press saves the time and clears the ready flag; each frame then compares the wall clock
 * with the saved time, updates the label and sets the flag when the wait is over. Wall time and
 * engine frames move separately, so a test advances the clock first and then runs a frame to see
 * the effect.
 */
#include "engine/ui/Text.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/Congratulation.h"
#include "game/state/ClockText.h"

namespace dragon {
namespace {

using platform::PlayerPrefs;
using platform::WallClock;
using testing_support::at;
using testing_support::DragonTest;

class CongratulationTest : public DragonTest {
protected:
    // The corner as the menu scene has it: a button and a label holder, both children of the panel.
    Congratulation& makeCorner(bool buttonShown = true) {
        // The parent stays switched off until the three fields are set, because the component
        // picks button or label as soon as it is switched on.
        auto& root = engine().createObject("Gift");
        root.setActive(false);
        button = &engine().createObject("CongraButton", &root);
        holder = &engine().createObject("CongraLebal", &root);
        button->setActive(buttonShown);
        holder->setActive(!buttonShown);
        label = &engine().createObject("Time", holder).addComponent<engine::Text>();
        auto& c = root.addComponent<Congratulation>();
        c.CongraButton = button;
        c.CongraLebal = holder;
        c.CongratulationTime = label;
        root.setActive(true);
        return c;
    }
    // Both objects are checked, so showing the two together or neither fails as well.
    bool buttonShown() const { return button->activeSelf() && !holder->activeSelf(); }
    bool labelShown() const { return holder->activeSelf() && !button->activeSelf(); }

    engine::GameObject* button = nullptr;
    engine::GameObject* holder = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(CongratulationTest, FreshInstallShowsTheGiftButton) {
    // Starts with the wrong half visible, so the button can only have been shown by the component.
    makeCorner(false);
    EXPECT_TRUE(buttonShown());
    frames(1);
    EXPECT_TRUE(buttonShown());
}

TEST_F(CongratulationTest, SwitchedOnWhileRechargingShowsTheLabel) {
    GameData::SetCongratulation(0);
    // Saved as of now, so the whole wait is still ahead.
    PlayerPrefs::SetString("CongratulationTime", formatClockText(clockStampNow()));
    makeCorner(true);
    EXPECT_TRUE(labelShown());
}

TEST_F(CongratulationTest, PressCountsDownTwentyMinutesThenTheButtonReturns) {
    WallClock::setFixed(at("2024-03-14 10:00:00"));
    auto& gift = makeCorner();
    frames(1);
    gift.PlayCongra();
    EXPECT_EQ(GameData::GetCongratulation(), 0);
    EXPECT_EQ(gift.getHeartTime(), formatClockText(clockStampOf(at("2024-03-14 10:00:00"))));

    frames(1);
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(label->text(), "20:00");

    // 1200 - 61 = 1139 s, which is 18:59.
    WallClock::advance(61);
    frames(1);
    EXPECT_EQ(label->text(), "18:59");

    // Together with the 61 s above this makes 1199 s, leaving one second of the twenty minutes.
    WallClock::advance(20 * 60 - 61 - 1);
    frames(1);
    EXPECT_EQ(label->text(), "00:01");

    // The frame the gift becomes ready keeps the last text; the next one swaps back to the button.
    WallClock::advance(1);
    frames(1);
    EXPECT_EQ(GameData::GetCongratulation(), 1);
    EXPECT_EQ(label->text(), "00:01");
    frames(1);
    EXPECT_TRUE(buttonShown());
}

TEST_F(CongratulationTest, NewMonthRestartsTheWaitInsteadOfHandingOutTheGift) {
    WallClock::setFixed(at("2024-01-31 23:55:00"));
    auto& gift = makeCorner();
    gift.PlayCongra();
    frames(1);
    EXPECT_EQ(label->text(), "20:00");

    // 35 real minutes have passed, more than the wait, but the month has changed. The saved time
    // is moved to now instead.
    WallClock::setFixed(at("2024-02-01 00:30:00"));
    // This call is not a plain read: it rewrites the saved time. A result of 0 does not mean that
    // the gift is ready; the flag tells that.
    EXPECT_EQ(gift.getSurplusTime(), 0);
    EXPECT_EQ(GameData::GetCongratulation(), 0);
    EXPECT_EQ(gift.getHeartTime(), formatClockText(clockStampOf(at("2024-02-01 00:30:00"))));
    frames(1);
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(label->text(), "20:00");
}

TEST_F(CongratulationTest, SurplusTimeFollowsTheDesignerPeriodAndIgnoresMalformedText) {
    auto& gift = makeCorner();
    gift.every_con_time = 90;  // hours and minutes from one hour on
    gift.PlayCongra();
    WallClock::advance(59);
    // 5400 - 59 = 5341 s, or 1 h 29 min 1 s. From an hour on the label drops the seconds and reads
    // 01:29.
    EXPECT_EQ(gift.getSurplusTime(), 90 * 60 - 59);
    frames(1);
    EXPECT_EQ(label->text(), "01:29");

    // Not a clock text, so no wait can be worked out. The result is 0 and the gift is still not
    // handed out.
    PlayerPrefs::SetString("CongratulationTime", "0");
    EXPECT_EQ(gift.getSurplusTime(), 0);
    EXPECT_EQ(GameData::GetCongratulation(), 0);
}

}  // namespace
}  // namespace dragon
