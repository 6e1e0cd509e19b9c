// The start-up of the analytics and remote-configuration services: the dependency check,
// the fetch chain on the service's worker thread, and the apply step on the main thread.
#include "sdk/FirebaseManager.h"
#include "sdk/RemoteConfig.h"
#include "sdk/RemoteConfigJson.h"

#include "engine/World.h"
#include "platform/headless/RecordingAnalytics.h"
#include "platform/headless/ScriptedRemoteConfig.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Tessel {
namespace {

using Engine::LogLevel;
using Engine::ServiceDependencyStatus;
using Values = Platform::ScriptedRemoteConfig::Values;

// Makes the two doubles and hands them to the options, keeping a raw pointer to each. The
// addresses are read before the moves, because afterwards `a` and `r` are null. The world made
// from the options owns the doubles, so the pointers are good only while that world lives.
Engine::WorldOptions Doubles(Platform::RecordingAnalytics*& analytics,
                             Platform::ScriptedRemoteConfig*& remote) {
    Engine::WorldOptions options;
    auto a = std::make_unique<Platform::RecordingAnalytics>();
    auto r = std::make_unique<Platform::ScriptedRemoteConfig>();
    analytics = a.get();
    remote = r.get();
    options.analytics = std::move(a);
    options.remoteConfig = std::move(r);
    return options;
}

class FirebaseManagerTest : public ::testing::Test {
protected:
    // Making the world also fills `analytics` and `remote`, since Doubles takes both by reference.
    // Members are built in the order they are declared, so the two pointers have to stay above
    // `world`: declared below it, their nullptr initialisers would run afterwards and wipe the
    // addresses out.
    FirebaseManagerTest() : world(Doubles(analytics, remote)) {}

    // Runs frames until the apply step (or the chain's end) has had its chance: the worker
    // is idle and the main-thread queue drained.
    void Settle() {
        // Each round waits for the worker first, so that whatever it has posted to the main thread
        // is there for the Step that follows. Further rounds give work that a frame hands back to
        // the worker its own turn.
        for (int i = 0; i < 3; ++i) {
            remote->WaitIdle();
            world.Step(1.f / 60);
        }
    }
    // Starts the services and lets the chain run to its end.
    void Start() {
        FirebaseManager::Init();
        Settle();
    }
    // Copies the texts in the order they were logged. Tests compare the whole list, so an extra
    // line fails them just as a missing or misplaced one does.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& line : log.Lines()) texts.push_back(line.text);
        return texts;
    }

    ::Testing::RecordingLogSink log;
    Platform::RecordingAnalytics* analytics = nullptr;
    Platform::ScriptedRemoteConfig* remote = nullptr;
    Engine::World world;
};

TEST_F(FirebaseManagerTest, ChainLogsInOrderAndAppliesOnTheMainThread) {
    // One key names a field of the record and the other names none. The exact log list below has
    // no line about "noSuchField", so an unknown key is passed over without a message.
    remote->SetRemote({{"timeX2Speed", "60"}, {"noSuchField", "7"}});
    const std::thread::id mainThread = std::this_thread::get_id();
    FirebaseManager::Init();
    // This holds however far the worker has got by now, because the apply step waits for a frame
    // and no Step has run yet.
    EXPECT_EQ(RemoteConfig::CONFIG, RemoteConfig{}) << "nothing is applied inside Init";
    Settle();

    EXPECT_TRUE(FirebaseManager::firebaseInitialized);
    // Built after Settle because its last entry is the JSON of the record as the apply step left
    // it.
    const std::vector<std::string> expected{
        "InitFirebase",
        "InitFirebase Success: Available",
        "InitRemoteConfig",
        "Firebase Fetching Data...",
        "LoadRemoteConfig",
        "LoadRemoteConfig Complete: " + RemoteConfigJson::ToJson(RemoteConfig::CONFIG)};
    EXPECT_EQ(Texts(), expected);
    RemoteConfig want;
    want.timeX2Speed = 60;
    EXPECT_EQ(RemoteConfig::CONFIG, want) << "one key applied, the rest at built-in defaults";

    for (const auto& line : log.Lines()) {
        // The prefix matches both the opening line and the "Complete" line of the apply step, so
        // its start and its end are both held to the main thread.
        if (line.text.starts_with("LoadRemoteConfig")) {
            EXPECT_EQ(line.thread, mainThread) << line.text;
        }
        // The longer prefix "InitFirebase Success" leaves out the plain "InitFirebase" line, whose
        // thread is not checked here.
        if (line.text.starts_with("InitFirebase Success") ||
            line.text.starts_with("Firebase Fetching")) {
            EXPECT_NE(line.thread, mainThread)
                << line.text << " runs in a continuation on the worker";
        }
    }
    for (std::thread::id t : remote->GetContinuationThreads()) EXPECT_NE(t, mainThread);
    // Stops the test here if no settings were handed over, since the next two lines dereference
    // them.
    ASSERT_TRUE(remote->GetSettings());
    EXPECT_EQ(remote->GetSettings()->fetchTimeout, std::chrono::milliseconds(10000));
    EXPECT_EQ(remote->GetSettings()->minimumFetchInterval, std::chrono::milliseconds(1000));
    EXPECT_EQ(remote->GetDefaults(), Values{}) << "the defaults handed over are empty";
    EXPECT_EQ(analytics->GetNames(), std::vector<std::string>{"login"});
    EXPECT_TRUE(FirebaseManager::remoteConfigSettled);
    EXPECT_EQ(FirebaseManager::remoteConfigFailure, "") << "tools see that the values were fetched";
}

// Calls LoadRemoteConfig directly on the test's own thread with values set as active, so neither a
// fetch nor a frame is involved. Two rules are kept apart: a key that is absent puts its field
// back to the built-in default, while a key whose text does not convert leaves the field at the
// value in force.
TEST_F(FirebaseManagerTest, RemoteValuesBecomeTheRecord) {
    struct Case {
        const char* what;
        Values remote;
        RemoteConfig expected;
        std::vector<std::string> badKeys;
    };
    // In force before each case; a field whose remote value does not convert keeps it.
    RemoteConfig previous;
    previous.timeX2Speed = 777;
    previous.timeStartToShowBanner = 7.f;
    previous.appVersion = 5;
    previous.minCoinToShowPopupOffer = 8;
    previous.timeBetweenShowInterstitial = 9.f;
    // Starts from the built-in defaults, not from `previous`, and changes one field. An expected
    // record therefore also says that the other fields set in `previous` have gone back to their
    // defaults.
    const auto with = [](auto RemoteConfig::*field, auto value) {
        RemoteConfig config;
        config.*field = value;
        return config;
    };
    RemoteConfig all;
    all.appVersion = -3;
    all.minLevelToShowInterstitial = 2;
    all.timeStartToShowInterstitial = 1.5f;
    all.timeBetweenShowInterstitial = 2e1f;
    // Above 4294967295, so this value arrives whole only if the field and its parser are wider
    // than 32 bits.
    all.minLevelToShowBanner = 9000000000;
    all.timeStartToShowBanner = -0.25f;
    all.maxPriceCoinToGetSkinByRewarded = 1;
    all.timeToCheckShowInterstitialInGame = 2;
    all.timeX2Speed = 3;
    all.timeAutoClick = 4;
    all.timeToCheckShowPopupOffer = 5;
    all.minCoinToShowPopupOffer = 6;
    // The good key gives 4 and the bad one, "fast", keeps the 777 in force. The banner time of 7
    // and the app version of 5 in `previous` have no key in this case, so they fall back to the
    // defaults.
    RemoteConfig mixed = with(&RemoteConfig::timeAutoClick, std::int64_t{4});
    mixed.timeX2Speed = 777;
    // The integer limits differ by field: 9000000000 is accepted for minLevelToShowBanner, while
    // 4000000000 is refused for appVersion because it lies above 2147483647, the largest signed
    // 32-bit number.
    const Case cases[] = {
        {"capital letters",
         {{"TIMEAUTOCLICK", "45"}},
         with(&RemoteConfig::timeAutoClick, std::int64_t{45}),
         {}},
        {"every field, spaces around",
         {{"appVersion", " -3 "},
          {"minLevelToShowInterstitial", "+2"},
          {"timeStartToShowInterstitial", "1.5"},
          {"timeBetweenShowInterstitial", "2e1"},
          {"minLevelToShowBanner", "9000000000"},
          {"timeStartToShowBanner", "-0.25"},
          {"maxPriceCoinToGetSkinByRewarded", "1"},
          {"timeToCheckShowInterstitialInGame", "2"},
          {"timeX2Speed", "3"},
          {"timeAutoClick", "4"},
          {"timeToCheckShowPopupOffer", "5"},
          {"minCoinToShowPopupOffer", "6"}},
         all,
         {}},
        {"no keys at all", {}, RemoteConfig{}, {}},
        {"1.5 for an integer",
         {{"timeX2Speed", "1.5"}},
         with(&RemoteConfig::timeX2Speed, std::int64_t{777}),
         {"timeX2Speed"}},
        {"empty text for a number",
         {{"timeStartToShowBanner", ""}},
         with(&RemoteConfig::timeStartToShowBanner, 7.f),
         {"timeStartToShowBanner"}},
        {"beyond 32 bits",
         {{"appVersion", "4000000000"}},
         with(&RemoteConfig::appVersion, 5),
         {"appVersion"}},
        {"not a number",
         {{"minCoinToShowPopupOffer", "lots"}},
         with(&RemoteConfig::minCoinToShowPopupOffer, std::int64_t{8}),
         {"minCoinToShowPopupOffer"}},
        {"comma separator",
         {{"timeBetweenShowInterstitial", "1,5"}},
         with(&RemoteConfig::timeBetweenShowInterstitial, 9.f),
         {"timeBetweenShowInterstitial"}},
        {"infinite float",
         {{"timeBetweenShowInterstitial", "inf"}},
         with(&RemoteConfig::timeBetweenShowInterstitial, 9.f),
         {"timeBetweenShowInterstitial"}},
        {"one bad value among good ones",
         {{"timeX2Speed", "fast"}, {"timeAutoClick", "4"}},
         mixed,
         {"timeX2Speed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CONFIG is static and the load overwrites it, so without this line a case would start
        // from the result of the one before.
        RemoteConfig::CONFIG = previous;
        remote->SetActive(c.remote);
        // The counts below are for one case, so lines of earlier cases must go.
        log.Clear();
        FirebaseManager::LoadRemoteConfig();
        EXPECT_EQ(RemoteConfig::CONFIG, c.expected)
            << "what converts applies; the rest keeps the value in force";
        EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 1);
        // The total equals the number of bad keys and the loop then finds each key once, so
        // together they rule out a complaint about a good key.
        EXPECT_EQ(log.Count(LogLevel::Error, "does not suit its field"),
                  static_cast<int>(c.badKeys.size()));
        for (const std::string& key : c.badKeys)
            EXPECT_EQ(log.Count(LogLevel::Error, "'" + key + "' does not suit its field"), 1)
                << key;
        // The same verdict has to come from the texts alone, with no record passed in.
        EXPECT_EQ(RemoteConfigJson::FindUnsuitable(c.remote), c.badKeys);
    }
}

TEST_F(FirebaseManagerTest, FailedFetchStillReachesTheApplyStepWithTheActiveValues) {
    // The two values differ so that the result tells its source: 30 is the active value, while 90
    // would mean that values from the failed fetch had got through.
    remote->SetActive({{"timeX2Speed", "30"}});  // as a service holding earlier values
    remote->SetRemote({{"timeX2Speed", "90"}});
    remote->SetFetchFails(true);
    Start();
    EXPECT_EQ(remote->GetFetchCount(), 1);
    EXPECT_EQ(RemoteConfig::CONFIG.timeX2Speed, 30);
    EXPECT_EQ(log.Count(LogLevel::Warning, "fetch failed"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadRemoteConfig Complete: "), 1);
    EXPECT_TRUE(FirebaseManager::remoteConfigSettled);
    EXPECT_NE(FirebaseManager::remoteConfigFailure, "") << "tools see why no values were fetched";
}

TEST_F(FirebaseManagerTest, UnavailableServicesFetchNothingAndKeepAnalyticsSilent) {
    remote->SetDependencyStatus(ServiceDependencyStatus::UnavailableMissing);
    // Would turn timeX2Speed into 60 if a fetch and an apply took place after all, which the
    // comparison with the defaults below would show.
    remote->SetRemote({{"timeX2Speed", "60"}});
    Start();
    EXPECT_FALSE(FirebaseManager::firebaseInitialized);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "InitFirebase", "InitFirebase Success: UnavailableMissing",
                           "Could not resolve all Firebase dependencies: UnavailableMissing"}));
    EXPECT_EQ(remote->GetFetchCount(), 0);
    EXPECT_EQ(RemoteConfig::CONFIG, RemoteConfig{});
    // The event is dropped instead of being passed to the service. The recorder being empty also
    // shows that the "login" event of a successful start was not sent.
    FirebaseManager::Log("ad_show_interstitial");
    EXPECT_TRUE(analytics->GetEvents().empty());
    EXPECT_TRUE(FirebaseManager::remoteConfigStarted);
    // Settled means that the chain has ended, not that values arrived. A reader has to look at
    // remoteConfigFailure to tell the two apart.
    EXPECT_TRUE(FirebaseManager::remoteConfigSettled);
    EXPECT_EQ(FirebaseManager::remoteConfigFailure,
              "the services are unavailable: UnavailableMissing");
}

TEST_F(FirebaseManagerTest, WorldWithoutServicesStaysOnDefaults) {
    {
        // Lives beside the fixture's world, and Init uses the services of this newer one: the
        // status logged is UnavailableOther, while the fixture's scripted service reports
        // Available unless told otherwise.
        Engine::World bare;
        FirebaseManager::Init();
    }  // its null remote configuration runs what is queued on its worker as it goes
    EXPECT_EQ(
        log.Count(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"),
        1);
    EXPECT_EQ(RemoteConfig::CONFIG, RemoteConfig{});
}

// No Init is needed, as the getters look straight at the active values. Where a conversion is
// meant to succeed, the default passed in differs from the expected result, so a getter that
// merely returned its default would fail.
TEST_F(FirebaseManagerTest, TypedGettersReadTheActiveValues) {
    remote->SetActive({{"s", "text"},
                       {"empty", ""},
                       {"n", "4294967297"},
                       {"neg", "-2"},
                       {"f", "0.5"},
                       {"yes", "TRUE"},
                       {"zero", "0"},
                       {"odd", "maybe"}});
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("s", "def"), "text");
    // An empty text counts as no value, just like the missing key on the next line.
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("empty", "def"), "def");
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("missing", "def"), "def");
    // The getter cuts a large number down, 4294967297 - 4294967296 = 1, whereas the record's
    // 32-bit appVersion refuses a text that is out of range.
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("n", 9), 1) << "the low 32 bits of 2^32 + 1";
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("neg", 9), -2);
    // "0.5" is not read as an integer at all, so the default 9 comes back and not a truncated 0.
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("f", 9), 9);
    EXPECT_EQ(FirebaseManager::GetFloatValueConfig("f", 9.f), 0.5f);
    EXPECT_EQ(FirebaseManager::GetFloatValueConfig("s", 9.f), 9.f);
    EXPECT_TRUE(FirebaseManager::GetBoolValueConfig("yes", false));
    EXPECT_FALSE(FirebaseManager::GetBoolValueConfig("zero", true));
    // "maybe" is no boolean text, so the answer is the default.
    EXPECT_TRUE(FirebaseManager::GetBoolValueConfig("odd", true));
    EXPECT_FALSE(FirebaseManager::GetBoolValueConfig("missing", false));
}

}  // namespace
}  // namespace Tessel
