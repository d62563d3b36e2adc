/*
 * Checks when the advert manager talks to the advert service and how long its single instance
 * lives. The date test swaps in a mock service and a fixed clock, so that each call the manager
 * makes can be counted; the others use the local service or call the manager directly. The manager
 * acts while it is being added to its object, so service, clock and log capture must be ready
 * before makeManager.
 */
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/MobileAdsManager.h"
#include "platform/services/AdvertLocal.h"

namespace dragon {
namespace {

using platform::AdvertResult;
using platform::Adverts;
using platform::WallClock;
using ::testing::_;
using testing_support::at;
using testing_support::DragonTest;

class MockAdverts : public platform::AdvertService {
public:
    MOCK_METHOD(void, addListener, (platform::AdvertListener*), (override));
    MOCK_METHOD(void, removeListener, (platform::AdvertListener*), (override));
    MOCK_METHOD(bool, isInitialized, (), (const, override));
    MOCK_METHOD(void, initialize, (std::string_view, std::optional<bool>), (override));
    MOCK_METHOD(bool, isReady, (std::string_view), (override));
    MOCK_METHOD(void, show, (std::string_view), (override));
    MOCK_METHOD(bool, isShowing, (), (const, override));
};

class MobileAdsManagerTest : public DragonTest {
protected:
    MobileAdsManager& makeManager(const char* name = "Ads") {
        return engine().createObject(name).addComponent<MobileAdsManager>();
    }
};

TEST_F(MobileAdsManagerTest, BlackoutDatesAskNothingOfTheServiceAndLeaveItUninitialised) {
    struct Case {
        const char* date;
        bool canRequest;
    };
    // Both edges of the blackout are tested to the second: it covers 2020-05-11 00:00:00 up to and
    // including 2020-05-20 23:59:59. The last two dates show that the year and the month count,
    // not just the day.
    const Case cases[] = {
        {"2020-05-10 23:59:59", true},  {"2020-05-11 00:00:00", false}, {"2020-05-15 12:00:00", false},
        {"2020-05-20 23:59:59", false}, {"2020-05-21 00:00:00", true},  {"2021-05-15 12:00:00", true},
        {"2020-06-15 12:00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        MockAdverts ads;
        Adverts::use(&ads);
        WallClock::setFixed(at(c.date));
        // The manager registers as a listener on every date, blackout or not; only the requests
        // below depend on the date.
        EXPECT_CALL(ads, addListener(_));
        EXPECT_CALL(ads, removeListener(_)).Times(::testing::AnyNumber());
        ON_CALL(ads, isInitialized()).WillByDefault(::testing::Return(false));
        // The service claims to be ready even in the blackout, so a false from
        // IsRewardedVideoReady can only come from the date check.
        ON_CALL(ads, isReady(_)).WillByDefault(::testing::Return(true));
        EXPECT_CALL(ads, isInitialized()).Times(c.canRequest ? 1 : 0);
        const std::string id = engine().settings()["services"]["adverts"]["gameId"].get<std::string>();
        EXPECT_CALL(ads, initialize(std::string_view(id), _)).Times(c.canRequest ? 1 : 0);
        // Exactly one call, made for IsRewardedVideoReady: ShowVideoAd must show the video without
        // asking again.
        EXPECT_CALL(ads, isReady(std::string_view("video"))).Times(c.canRequest ? 1 : 0);
        EXPECT_CALL(ads, show(std::string_view("video"))).Times(c.canRequest ? 1 : 0);

        auto& manager = makeManager();
        EXPECT_EQ(manager.IsCanRequestAds(), c.canRequest);
        EXPECT_EQ(manager.IsRewardedVideoReady(), c.canRequest);
        manager.ShowVideoAd();
        // The engine goes first, while the mock is still installed and alive, because the manager
        // may call removeListener as it is destroyed.
        resetEngine();
        Adverts::use(nullptr);
        ::testing::Mock::VerifyAndClearExpectations(&ads);
    }
}

TEST_F(MobileAdsManagerTest, InitialisesTheServiceOnceWithTheConfiguredIdentifier) {
    auto& local = Adverts::local();
    {
        // The capture surrounds only the creation and no frame runs, so the message must be logged
        // while the component is being added.
        engine::LogCapture log;
        makeManager();
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Init Google Ads"));
    }
    EXPECT_TRUE(local.isInitialized());
    EXPECT_EQ(local.gameId(), engine().settings()["services"]["adverts"]["gameId"].get<std::string>());
    EXPECT_EQ(MobileAdsManager::Instance()->resolvedGameId(), local.gameId());
}

TEST_F(MobileAdsManagerTest, ALaterManagerDestroysItselfAndTheFirstStays) {
    auto& first = makeManager("First");
    auto& second = makeManager("Second");
    EXPECT_EQ(MobileAdsManager::Instance(), &first);
    // The second object may still exist until a frame has run, so its reference must not be used
    // after this line.
    frames(1);
    EXPECT_EQ(engine().find("Second"), nullptr);
    EXPECT_EQ(MobileAdsManager::Instance(), &first);
    EXPECT_TRUE(first.gameObject().persistent());
    (void)second;
}

TEST_F(MobileAdsManagerTest, FailedAdvertLogsTheWarningOtherResultsDoNot) {
    auto& manager = makeManager();
    for (auto result : {AdvertResult::Finished, AdvertResult::Skipped, AdvertResult::Failed}) {
        SCOPED_TRACE(platform::advertResultName(result));
        // A fresh capture for each result keeps a warning from one round out of the next.
        engine::LogCapture log;
        manager.onAdvertFinish("video", result);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "The ad did not finish due to an error."),
                  result == AdvertResult::Failed);
    }
}

TEST_F(MobileAdsManagerTest, InstanceEndsWithItsEngine) {
    makeManager();
    // Without this check the final comparison would also pass if no instance had ever been set.
    ASSERT_NE(MobileAdsManager::Instance(), nullptr);
    resetEngine();
    EXPECT_EQ(MobileAdsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace dragon
