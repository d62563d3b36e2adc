/*
 * Plays adverts through the local advert service on simulated engine time, with delays short
 * enough to step across one by one. A test starts the service, runs until an advert is ready,
 * shows it and then lets it be skipped, finish or fail, while a Recorder listener keeps what was
 * reported. Most outcomes are checked in two steps, because results reach listeners on an engine
 * frame and not inside the click or call that caused them. The service is shared through
 * Adverts::local() and can outlive an engine, so listeners and global settings have to be put back
 * after use.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/AdvertOverlayView.h"
#include "platform/input/InputFeed.h"
#include "platform/services/AdvertLocal.h"

namespace dragon {
namespace {

using platform::AdvertResult;
using platform::Adverts;
using platform::LocalAdvertSettings;
using testing_support::DragonTest;

// Keeps every callback in order of arrival. The string views are copied into strings, since they
// need not stay valid once the callback returns.
struct Recorder : platform::AdvertListener {
    std::vector<std::string> ready, errors, started;
    std::vector<AdvertResult> results;
    void onAdvertReady(std::string_view p) override { ready.emplace_back(p); }
    void onAdvertError(std::string_view m) override { errors.emplace_back(m); }
    void onAdvertStart(std::string_view p) override { started.emplace_back(p); }
    void onAdvertFinish(std::string_view, AdvertResult r) override { results.push_back(r); }
};

class AdvertServiceTest : public DragonTest {
protected:
    void SetUp() override {
        DragonTest::SetUp();
        settings.readyAfterSeconds = 0.5f;
        settings.skippableAfterSeconds = 3;
        settings.videoSeconds = 10;
    }
    void TearDown() override {
        // The service refers to rec, which dies with this fixture, so rec has to leave before the
        // test object is destroyed.
        Adverts::local().removeListener(&rec);
        DragonTest::TearDown();
    }
    // The order matters: the delays are set before initialize() starts the wait for an advert, the
    // engine exists before any time has to pass, and the recorder is added early enough to hear
    // the first event.
    platform::LocalAdvertService& start() {
        auto& ads = Adverts::local();
        ads.configure(settings);
        engine();
        ads.addListener(&rec);
        ads.initialize("1234567");
        return ads;
    }
    // Time moves in steps of 0.1 s, so the tests go a little past a limit, such as 2.05 or 5.2 s,
    // and do not stop exactly on it.
    void seconds(float s) { engine().runFor(s, 0.1f); }
    engine::UiSystem& ui() { return engine().system<engine::UiSystem>(); }

    LocalAdvertSettings settings;
    Recorder rec;
};

TEST_F(AdvertServiceTest, BecomesReadyShortlyAfterInitialisationAndTellsListenersOnAFrame) {
    auto& ads = start();
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_FALSE(ads.isReady("video"));
    seconds(0.3f);
    EXPECT_FALSE(ads.isReady("video"));
    // The two waits add up to 0.6 s and so cross the 0.5 s delay; the listener hears of it once,
    // not on each later frame.
    seconds(0.3f);
    EXPECT_TRUE(ads.isReady("video"));
    EXPECT_EQ(rec.ready, std::vector<std::string>{"video"});
}

TEST_F(AdvertServiceTest, SkipIsRefusedUntilItsTimeThenReportsSkippedAndRemovesTheOverlay) {
    auto& ads = start();
    seconds(1);
    ads.show("video");
    ASSERT_NE(ads.overlay(), nullptr);
    EXPECT_FALSE(ads.isReady("video"));  // one advert at a time
    const std::string skip = "AdvertOverlay/Card/SkipButton";

    // One second into the advert, 3 - 1 = 2 seconds are left before it may be skipped, which is
    // the number on the label. A further 2.05 s passes the limit.
    seconds(1);
    EXPECT_EQ(rec.started, std::vector<std::string>{"video"});
    EXPECT_FALSE(ui().click(skip));
    auto* label = engine().find(skip + "/Label")->getComponent<engine::Text>();
    EXPECT_EQ(label->text(), "Skip in 2");
    seconds(2.05f);
    EXPECT_EQ(label->text(), "Skip");
    EXPECT_TRUE(ui().click(skip));
    EXPECT_TRUE(rec.results.empty());  // delivered on the frame, not inside the click
    seconds(0.1f);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Skipped});
    EXPECT_EQ(engine().find("AdvertOverlay"), nullptr);
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(AdvertServiceTest, BackIsSwallowedUntilTheAdvertMayBeSkippedThenSkipsIt) {
    auto& ads = start();
    seconds(1);
    ads.show("video");
    seconds(1);
    // The result counts the handlers that heard the press. The advert takes it even though it
    // cannot be skipped yet, so the press has an owner but no effect.
    EXPECT_EQ(platform::sendBack(engine()), 1);
    seconds(0.5f);
    EXPECT_TRUE(ads.isShowing());
    EXPECT_TRUE(rec.results.empty());
    seconds(1.6f);  // past the skip time: the press was not saved up for later
    EXPECT_TRUE(ads.isShowing());
    platform::sendBack(engine());
    EXPECT_TRUE(ads.isShowing()) << "until the frame's advert tick";
    frames(1);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Skipped});
    EXPECT_EQ(engine().find("AdvertOverlay"), nullptr);
    EXPECT_EQ(platform::sendBack(engine()), 0) << "no advert, nobody to hear it";
}

TEST_F(AdvertServiceTest, WatchedToTheEndReportsFinishedAndLoadsTheNextAdvert) {
    auto& ads = start();
    seconds(1);
    ads.show("video");
    // About 4.95 s of the ten-second video remain, shown as a whole 5.
    seconds(5.05f);
    auto* countdown = engine().find("AdvertOverlay/Card/Countdown")->getComponent<engine::Text>();
    EXPECT_EQ(countdown->text(), "Reward in 5 s");
    // The total is now 10.25 s, past the end of the video. Loading the next advert takes the same
    // 0.5 s as the first, so it is not ready yet and becomes so only after the 0.6 s below.
    seconds(5.2f);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Finished});
    EXPECT_FALSE(ads.isShowing());
    EXPECT_FALSE(ads.isReady("video"));
    seconds(0.6f);
    EXPECT_TRUE(ads.isReady("video"));
}

// A failing advert still becomes ready; it fails when shown, without an overlay, and reports both
// an error and a Failed result on the next frames.
TEST_F(AdvertServiceTest, SettingsMakeItFailOrNeverBecomeReady) {
    settings.behaviour = LocalAdvertSettings::Behaviour::Fail;
    auto& ads = start();
    seconds(1);
    ASSERT_TRUE(ads.isReady("video"));
    ads.show("video");
    EXPECT_EQ(ads.overlay(), nullptr);
    seconds(0.1f);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Failed});
    EXPECT_EQ(rec.errors.size(), 1u);

    // The second half needs a fresh service and an empty recorder: the ready event from the first
    // half would otherwise make the last check fail.
    Adverts::local().removeListener(&rec);
    Adverts::resetLocal();
    rec = Recorder{};
    settings.behaviour = LocalAdvertSettings::Behaviour::NeverReady;
    auto& never = start();
    // Sixty times the usual delay of 0.5 s, so the advert is not merely late.
    seconds(30);
    EXPECT_FALSE(never.isReady("video"));
    EXPECT_TRUE(rec.ready.empty());
}

TEST_F(AdvertServiceTest, SettingsComeFromGameJson) {
    const auto s = LocalAdvertSettings::fromJson(
        nlohmann::json::parse(R"({"readyAfterSeconds": 2, "skippableAfterSeconds": 4, "videoSeconds": 20,
                                  "testMode": false, "behaviour": "neverReady"})"));
    EXPECT_EQ(s.readyAfterSeconds, 2);
    EXPECT_EQ(s.skippableAfterSeconds, 4);
    EXPECT_EQ(s.videoSeconds, 20);
    EXPECT_FALSE(s.testMode);
    EXPECT_EQ(s.behaviour, LocalAdvertSettings::Behaviour::NeverReady);
    EXPECT_EQ(LocalAdvertSettings::fromJson(nlohmann::json::parse(R"({"behaviour": "fail"})")).behaviour,
              LocalAdvertSettings::Behaviour::Fail);
}

// Does not use start(), because the identifier must be the bad one. Both the refused initialize()
// and the refused show() report an error, making two, but only show() owes its caller a result.
TEST_F(AdvertServiceTest, RefusesABadIdentifierAndAdvertsThatAreNotReady) {
    auto& ads = Adverts::local();
    ads.configure(settings);
    engine();
    ads.addListener(&rec);
    ads.initialize("12345");
    ads.show("video");
    seconds(1);
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Failed});
}

TEST_F(AdvertServiceTest, AnAdvertWhoseEngineEndsFailsInTheNextEngine) {
    auto& ads = start();
    seconds(1);
    ads.show("video");
    // The advert is cut off while playing. With no engine there is no frame to report on, so the
    // service keeps the failure and delivers it in the first frames of the next one.
    resetEngine();
    EXPECT_TRUE(rec.results.empty());
    seconds(0.1f);  // a new engine
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Failed});
    EXPECT_FALSE(ads.isShowing());
}

// The service holds no UI of its own: with no overlay maker an advert runs its course unseen.
TEST_F(AdvertServiceTest, WithoutAnOverlayMakerAnAdvertPlaysUnseenToItsEnd) {
    // The overlay maker is static and would stay empty for later tests. A destructor puts it back
    // on every way out of this test, including an early return from a failed assertion.
    struct MenuMakerBack {
        ~MenuMakerBack() { platform::LocalAdvertService::setOverlayMaker(&AdvertOverlayView::make); }
    } back;
    platform::LocalAdvertService::setOverlayMaker({});
    auto& ads = start();
    seconds(1);
    ads.show("video");
    EXPECT_EQ(ads.overlay(), nullptr);
    EXPECT_EQ(engine().find("AdvertOverlay"), nullptr);
    seconds(5);
    EXPECT_TRUE(ads.isShowing());
    seconds(5.2f);
    EXPECT_EQ(rec.results, std::vector<AdvertResult>{AdvertResult::Finished});
    EXPECT_TRUE(rec.errors.empty());
}

// The leaver removes itself while the service is still calling its listeners, so that loop has to
// survive a change to its list, and rec must go on hearing events.
TEST_F(AdvertServiceTest, AListenerMayLeaveDuringACallback) {
    struct Leaver : Recorder {
        void onAdvertReady(std::string_view p) override {
            Recorder::onAdvertReady(p);
            Adverts::local().removeListener(this);
        }
    } leaver;
    auto& ads = start();
    ads.addListener(&leaver);
    seconds(1);
    ads.show("video");
    // Eleven seconds cover the ten-second video and the 0.5 s load after it, so a second ready
    // event is sent; the leaver's count of one shows that it really left.
    seconds(11);
    EXPECT_EQ(leaver.ready.size(), 1u);
    EXPECT_TRUE(leaver.results.empty());
    EXPECT_EQ(rec.results.size(), 1u);
}

}  // namespace
}  // namespace dragon
