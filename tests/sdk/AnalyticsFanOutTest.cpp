// The analytics fan-out: LogAds/LogPlay/LogIAP with their throttles, TesselLogger's sinks,
// the attribution sink and the attribution start-up.
#include "sdk/AdjustConfigError.h"
#include "sdk/AdjustLogger.h"
#include "sdk/AdjustManager.h"
#include "sdk/FirebaseManager.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselLogger.h"
#include "sdk/TesselSdk.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/headless/RecordingAnalytics.h"
#include "platform/headless/RecordingAttribution.h"
#include "tests/sdk/RecordingServices.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tessel {
namespace {

using Engine::AttributionParameter;
using Engine::LogLevel;
using Type = GameLoggerAdsType;
using State = GameLoggerAdsState;

// A sink that keeps what reaches it.
class ListSink final : public Engine::Component, public ILogger {
public:
    // One record for all three methods. The prefixes "revenue:" and "iap:" tell the other two from
    // plain events; amounts, currencies and receipts are not kept.
    struct Call {
        std::string name;
        KeyValueList list;
    };
    void Log(const std::string& eventName, const KeyValueList& parameters) override {
        calls.push_back({eventName, parameters});
    }
    void LogAdRevenue(const std::string& source, double, const std::string&,
                      const KeyValueList& other) override {
        calls.push_back({"revenue:" + source, other});
    }
    void LogIAP(const std::string& productId, double, const std::string&, const std::string&,
                const KeyValueList& other) override {
        calls.push_back({"iap:" + productId, other});
    }
    std::vector<Call> calls;
};

// Puts an attribution sink and a list sink on one object with a TesselLogger, so an event can be
// followed to each end: the sinks, the analytics service and the attribution service. The start-up
// flags and the configuration are static, so the constructor sets them for each test, and tests
// that switch one off do so after it.
class AnalyticsFanOutTest : public ::testing::Test {
protected:
    AnalyticsFanOutTest() : world(Testing::RecordingServices(analytics, attribution)) {
        TesselConfig::CONFIG.adjustAppToken = "app-token";
        TesselConfig::CONFIG.adjustEventShowInterstitial = "tok-inter";
        TesselConfig::CONFIG.adjustEventShowRewarded = "tok-rew-show";
        TesselConfig::CONFIG.adjustEventCompleteRewarded = "tok-rew-done";
        TesselConfig::CONFIG.adjustEventTokenIAP = "tok-iap";
        Engine::GameObject& object = world.CreateObject("TesselLogger");
        {
            // The order of the components matters: the logger's list starts with the attribution
            // sink because it was added first.
            Engine::World::BuildScope scope(world);
            adjust = object.AddComponent<AdjustLogger>();
            // Only these two names have a token. "log_play" has none, so play events reach the
            // list sink but send nothing to attribution.
            adjust->eventToTokens = {{"log_ads", "tok-log-ads"},
                                     {AdjustLogger::IN_APP_PURCHASE, "tok-purchase"}};
            sink = object.AddComponent<ListSink>();
            logger = object.AddComponent<TesselLogger>();
        }
        TesselSdk::isInitialized = true;
        FirebaseManager::firebaseInitialized = true;
    }

    // Advances the unscaled clock to `seconds` since the world started.
    void At(double seconds) {
        while (world.GetClock().GetRealtimeSinceStartup() + 1e-9 < seconds) world.Step(0.25f);
    }
    // Holds everything sent since the world was made, in sending order. A test that wants only the
    // latest events must remember the earlier count.
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens;
        for (const auto& e : attribution->GetEvents()) tokens.push_back(e.token);
        return tokens;
    }

    ::Testing::RecordingLogSink log;
    // Declared before the world, whose initialiser is handed both pointers; initialised after it,
    // they would be null again.
    Platform::RecordingAnalytics* analytics = nullptr;
    Platform::RecordingAttribution* attribution = nullptr;
    Engine::World world;
    AdjustLogger* adjust = nullptr;
    ListSink* sink = nullptr;
    TesselLogger* logger = nullptr;
};

TEST_F(AnalyticsFanOutTest, InterstitialShowBuildsItsListAndReachesEverySink) {
    EXPECT_EQ(TesselLogger::Instance.Get(), logger);
    EXPECT_TRUE(logger->GetGameObject().SurvivesSceneChange());
    ASSERT_EQ(logger->GetLoggers().size(), 2u) << "both sinks beside it, in component order";
    EXPECT_EQ(logger->GetLoggers()[0], adjust);

    // The ad throttle counts from 0, so an event before 3 s would be dropped. Twelve steps of 0.25
    // s land on 3.0, which is just enough.
    At(3.0);
    TesselSdk::LogAds(Type::INTERSTITIAL, State::SHOW, "Game_ShowWhenPlay");

    // Names and values alternate in one flat list, with the placement last.
    const KeyValueList expected{"type", "INTERSTITIAL", "state",
                                "SHOW", "placement",    "Game_ShowWhenPlay"};
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].name, "log_ads");
    EXPECT_EQ(sink->calls[0].list, expected);
    EXPECT_EQ(
        log.Count(
            LogLevel::Info,
            "TesselLogger: eventName=log_ads, params=[\"type\",\"INTERSTITIAL\",\"state\",\"SHOW\","
            "\"placement\",\"Game_ShowWhenPlay\"]"),
        1);
    EXPECT_EQ(analytics->GetNames(), std::vector<std::string>{"ad_show_interstitial"});
    EXPECT_EQ(analytics->GetEvents()[0].parameters,
              (std::vector<Engine::AnalyticsParameter>{{"success", std::int64_t{1}}}));
    // The sinks run first, giving "tok-log-ads" from the sink's own table; the token from the
    // configuration follows. That is why index 0 below is the event that carries parameters.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok-log-ads", "tok-inter"}));
    EXPECT_EQ(
        attribution->GetEvents()[0].callbackParameters,
        (std::vector<AttributionParameter>{
            {"type", "INTERSTITIAL"}, {"state", "SHOW"}, {"placement", "Game_ShowWhenPlay"}}));
}

// Ad events are accepted at 3 s and 6 s, the play event at 5 s. The two ad events lost at 5 s do
// not restart the window: if they did, the one at 6 s would be only 1 s after them and lost too.
TEST_F(AnalyticsFanOutTest, AdEventsShareOneThreeSecondWindowAndPlayEventsHaveTheirOwn) {
    TesselSdk::LogAds(Type::REWARDED, State::SHOW, "early");  // the first 3 s of a run
    At(3.0);
    TesselSdk::LogAds(Type::REWARDED, State::SHOW, "Game_BtnX2Speed");
    At(5.0);
    TesselSdk::LogAds(Type::REWARDED, State::COMPLETE, "Game_BtnX2Speed");    // 2 s after: lost
    TesselSdk::LogAds(Type::INTERSTITIAL, State::SHOW, "Game_ShowWhenPlay");  // any type: lost
    TesselSdk::LogPlay(GameLoggerLevelPlayState::WIN, {"level", 3});          // its own window
    At(6.0);
    TesselSdk::LogAds(Type::REWARDED, State::FAIL,
                      "Game_BtnAutoClick");              // 3 s after the accepted one
    TesselSdk::LogPlay(GameLoggerLevelPlayState::LOSE);  // 1 s after the last play

    ASSERT_EQ(sink->calls.size(), 3u);
    // Every ad event here has the same name, so the placement shows that the one sent at 3 s was
    // kept and not "early".
    EXPECT_EQ(sink->calls[0].list.back(), KeyValue("Game_BtnX2Speed"));
    EXPECT_EQ(sink->calls[1].name, "log_play");
    // The caller's own pairs come before the ones the SDK adds.
    EXPECT_EQ(sink->calls[1].list, (KeyValueList{"level", 3, "state", "WIN"}));
    EXPECT_EQ(sink->calls[2].list, (KeyValueList{"type", "REWARDED", "state", "FAIL", "placement",
                                                 "Game_BtnAutoClick"}));
    EXPECT_EQ(analytics->GetNames(), std::vector<std::string>{"ad_show_rewarded"})
        << "a FAIL has no service event";
    // The play event adds no token, and the FAIL adds only the sink's.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok-log-ads", "tok-rew-show", "tok-log-ads"}));
}

TEST_F(AnalyticsFanOutTest, EachTypeAndStateSendsItsServiceEvents) {
    struct Case {
        Type type;
        State state;
        const char* analyticsEvent;  // null: none
        const char* token;           // null: none beyond "log_ads"'s own
    };
    // The sinks get every combination, so "tok-log-ads" is expected in all seven rows. Only three
    // rows also have an analytics event and a token of their own.
    const Case cases[] = {
        {Type::INTERSTITIAL, State::SHOW, "ad_show_interstitial", "tok-inter"},
        {Type::REWARDED, State::SHOW, "ad_show_rewarded", "tok-rew-show"},
        {Type::REWARDED, State::COMPLETE, "ad_complete_rewarded", "tok-rew-done"},
        {Type::REWARDED, State::FAIL, nullptr, nullptr},
        {Type::INTERSTITIAL, State::COMPLETE, nullptr, nullptr},
        {Type::REWARDED_INTER, State::SHOW, nullptr, nullptr},
        {Type::OPEN_ADS, State::SHOW, nullptr, nullptr},
    };
    double t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)) + " " + ToString(c.state));
        analytics->Clear();
        // Analytics is cleared for each row but attribution is not, so the row's own tokens are
        // those from this index on.
        const std::size_t before = attribution->GetEvents().size();
        // Each row runs 3 s after the one before, from 3 s to 21 s, so the throttle never swallows
        // a case.
        At(t += 3.0);
        TesselSdk::LogAds(c.type, c.state, "P");
        std::vector<std::string> names = analytics->GetNames();
        EXPECT_EQ(names, c.analyticsEvent ? std::vector<std::string>{c.analyticsEvent}
                                          : std::vector<std::string>{});
        std::vector<std::string> tokens;
        for (std::size_t i = before; i < attribution->GetEvents().size(); ++i)
            tokens.push_back(attribution->GetEvents()[i].token);
        std::vector<std::string> expected{"tok-log-ads"};
        if (c.token) expected.push_back(c.token);
        EXPECT_EQ(tokens, expected);
    }
}

TEST_F(AnalyticsFanOutTest, NothingIsSentBeforeTheSdkStartsOrWithoutFirebase) {
    TesselSdk::isInitialized = false;
    // Past the throttle's first 3 s, so the flag alone is the reason these events are dropped.
    At(3.0);
    TesselSdk::LogAds(Type::INTERSTITIAL, State::SHOW, "P");
    TesselSdk::LogPlay(GameLoggerLevelPlayState::PLAY);
    TesselSdk{}.LogIAP(1.99, "EUR");
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_TRUE(attribution->GetEvents().empty());
    EXPECT_EQ(TesselSdk::lastTimeLogAds, 0.f) << "a dropped event does not move the throttle";

    TesselSdk::isInitialized = true;
    FirebaseManager::firebaseInitialized = false;
    // Still at 3 s, and accepted because the last accepted time is 0. Had the dropped event moved
    // it to 3, this one would be lost.
    TesselSdk::LogAds(Type::INTERSTITIAL, State::SHOW, "P");
    EXPECT_EQ(sink->calls.size(), 1u);
    EXPECT_TRUE(analytics->GetEvents().empty()) << "Firebase not available: its Log is silent";
    // Without Firebase only the analytics event is missing; the sinks and both attribution tokens
    // go out as usual.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"tok-log-ads", "tok-inter"}));
}

// The single extra entry goes in front of the six the SDK adds, which makes seven and shifts every
// pair: "reason" would be the name for "type", and "REWARDED" for "state". Attribution therefore
// sends the event with no parameters at all, while the list sink keeps the list as it is.
TEST_F(AnalyticsFanOutTest, OddLengthListReachesSinksUnchangedAndAttributionWithoutParameters) {
    At(3.0);
    TesselSdk::LogAds(Type::REWARDED, State::FAIL, "Game_BtnX2Speed", {"reason"});
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].list.size(), 7u);
    EXPECT_EQ(sink->calls[0].list.front(), KeyValue("reason"));
    ASSERT_EQ(attribution->GetEvents().size(), 1u);
    EXPECT_EQ(attribution->GetEvents()[0].token, "tok-log-ads");
    EXPECT_TRUE(attribution->GetEvents()[0].callbackParameters.empty());
}

TEST_F(AnalyticsFanOutTest, AttributionSinkMapsNamesRevenueAndPurchases) {
    // Calls on the sink itself pass by TesselLogger and the throttle, so no time has to go by
    // between them. A name without a token sends nothing.
    adjust->Log("no_token_for_me", {"a", "b"});
    adjust->Log("log_ads", {"n", 2, "absent", nullptr, "x", 1.5});
    adjust->LogAdRevenue("applovin_max_sdk", 0.002, "USD", {"network", "Test"});
    // The extra list has one entry and so forms no pair; the event carries only the product id.
    adjust->LogIAP("coins_100", 0.99, "EUR", "receipt-text", {"store"});
    logger->LogAdRevenue("src", 1.0, "USD", {});
    TesselSdk::isInitialized = true;
    // Takes its token from the configuration, unlike the sink's purchase, which looks it up in its
    // table.
    TesselSdk{}.LogIAP(4.99, "USD");

    const auto& events = attribution->GetEvents();
    // The three events are "log_ads", the sink's purchase and the SDK's purchase. The two revenue
    // reports are recorded apart and need no token.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].callbackParameters,
              (std::vector<AttributionParameter>{{"n", "2"}, {"x", "1.5"}}))
        << "a pair with an absent value is left out";
    EXPECT_EQ(events[1].token, "tok-purchase");
    EXPECT_EQ(events[1].callbackParameters,
              (std::vector<AttributionParameter>{{"product_id", "coins_100"}}));
    EXPECT_EQ(events[1].revenue, (Engine::AttributionRevenue{0.99, "EUR"}));
    EXPECT_EQ(events[2].token, "tok-iap");
    EXPECT_EQ(events[2].revenue, (Engine::AttributionRevenue{4.99, "USD"}));
    ASSERT_EQ(attribution->GetAdRevenues().size(), 2u);
    EXPECT_EQ(attribution->GetAdRevenues()[0].source, "applovin_max_sdk");
    EXPECT_EQ(attribution->GetAdRevenues()[0].callbackParameters,
              (std::vector<AttributionParameter>{{"network", "Test"}}));
    // The SDK's purchase came after this revenue call, yet the revenue is still the last entry:
    // TesselSdk's LogIAP does not go through the sinks.
    EXPECT_EQ(sink->calls.back().name, "revenue:src") << "the fan-out hands revenue to every sink";

    adjust->eventToTokens.erase(AdjustLogger::IN_APP_PURCHASE);
    adjust->LogIAP("coins_100", 0.99, "EUR", "", {});
    // With its table entry gone, the purchase is dropped without an error and the count stays at
    // 3.
    EXPECT_EQ(attribution->GetEvents().size(), 3u);
}

TEST_F(AnalyticsFanOutTest, AttributionStartUpNeedsItsTokens) {
    // Each row names a configuration field through a pointer to member, so one loop can blank the
    // four required values in turn.
    const std::pair<const char*, std::string TesselConfig::*> required[] = {
        {"app token", &TesselConfig::adjustAppToken},
        {"interstitial", &TesselConfig::adjustEventShowInterstitial},
        {"rewarded shown", &TesselConfig::adjustEventShowRewarded},
        {"rewarded completed", &TesselConfig::adjustEventCompleteRewarded},
    };
    for (const auto& [what, field] : required) {
        SCOPED_TRACE(what);
        // A full copy, put back at the end of the pass, so that each pass has exactly one empty
        // value. Otherwise the first blank would cause every later error and the other checks
        // would go untested.
        const TesselConfig saved = TesselConfig::CONFIG;
        TesselConfig::CONFIG.*field = "";
        try {
            AdjustManager::Init();
            ADD_FAILURE() << "expected the configuration error";
        } catch (const AdjustConfigError& e) {
            EXPECT_STREQ(e.what(), "You mush config Adjust in TesselConfig class");
        }
        TesselConfig::CONFIG = saved;
    }
    EXPECT_TRUE(attribution->GetStarts().empty());
    // The line is written on every attempt, including the four that fail, so it does not show that
    // attribution started; the empty list of starts shows that it did not.
    EXPECT_EQ(log.Count(LogLevel::Info, "InitAdjust"), 4);

    // The purchase token is the optional one: start-up succeeds without it.
    TesselConfig::CONFIG.adjustEventTokenIAP = "";
    AdjustManager::Init();
    ASSERT_EQ(attribution->GetStarts().size(), 1u);
    EXPECT_EQ(
        attribution->GetStarts()[0],
        (Engine::AttributionConfig{"app-token", Engine::AttributionEnvironment::Production, true}));
}

// Fan-out runs in list order and does not catch. With the list sink gone, the order is
// attribution, throwing, counting: the first has sent its event when the second throws, and the
// third is not reached.
TEST_F(AnalyticsFanOutTest, DestroyedSinkIsSkippedAndASinkErrorEndsTheFanOut) {
    struct Throwing final : ILogger {
        void Log(const std::string&, const KeyValueList&) override {
            throw std::runtime_error("sink down");
        }
        void LogAdRevenue(const std::string&, double, const std::string&,
                          const KeyValueList&) override {}
        void LogIAP(const std::string&, double, const std::string&, const std::string&,
                    const KeyValueList&) override {}
    } throwing;
    world.Destroy(*sink);
    // A step of zero length follows the Destroy without moving the clock; after it the logger
    // lists only the attribution sink.
    world.Step(0.f);
    EXPECT_EQ(logger->GetLoggers().size(), 1u);

    logger->AddLogger(throwing);
    struct Counting final : ILogger {
        void Log(const std::string&, const KeyValueList&) override { ++calls; }
        void LogAdRevenue(const std::string&, double, const std::string&,
                          const KeyValueList&) override {}
        void LogIAP(const std::string&, double, const std::string&, const std::string&,
                    const KeyValueList&) override {}
        int calls = 0;
    } after;
    logger->AddLogger(after);
    // Calls the logger directly, so the SDK's throttle plays no part, and the sink's exception
    // reaches the caller unchanged.
    EXPECT_THROW(logger->Log("log_ads", {}), std::runtime_error);
    EXPECT_EQ(after.calls, 0) << "sinks after the failing one get nothing";
    EXPECT_EQ(attribution->GetEvents().size(), 1u) << "the sinks before it did get the event";
}

}  // namespace
}  // namespace Tessel
