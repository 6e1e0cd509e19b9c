// The desktop analytics and attribution logs: JSON lines per run written on their own
// thread, the analytics service's limits, tidying of old and damaged files, and the
// attribution device id kept in the preference store.
#include "platform/services/AnalyticsEventCheck.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopAttribution.h"

#include "engine/AppNotice.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "platform/local/FilePreferenceBackend.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>

#include <sys/resource.h>

namespace Engine {
namespace {

using Testing::TempFolder;
using Json = nlohmann::json;

// Drives the two desktop log writers over temporary folders and judges them by the files left on
// disk, the counts they report and the warnings in the recorded log. The usual path is to
// construct a service with a number of runs to keep, log or track records, call Flush, then parse
// the file at GetPath with ReadLines. Flush comes before a look at the file because the records
// are written on another thread. ReadLines throws on a line that is not whole JSON, so a torn
// record fails the test, while a missing file simply gives no lines.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// GoogleTest builds a new fixture for each test, so no files or warnings carry over. The locals of
// a test body are destroyed before these members, so a service made there ends while its folder
// and the sink still exist.
class ServiceLogsTest : public ::testing::Test {
protected:
    ::Testing::RecordingLogSink log;
    TempFolder data;
};

TEST_F(ServiceLogsTest, AnalyticsEventsAreJsonLinesOfThisRunsFile) {
    Platform::DesktopAnalytics analytics(data.GetPath(), 30);
    // A parameter's value is a variant, so the integer and text alternatives are named by type
    // here instead of being left to conversion.
    analytics.LogEvent("ad_show_rewarded", {{"success", std::int64_t{1}}});
    analytics.LogEvent("ad_impression",
                       {{"ad_platform", std::string("AppLovin")}, {"value", 0.0025}});
    analytics.LogEvent("ad_show_rewarded", {{"success", std::int64_t{1}}});
    analytics.Flush();

    const std::filesystem::path file = analytics.GetPath();
    EXPECT_EQ(file.parent_path(), data / "analytics");
    // The whole name has to match. Fixed-width digits from year down to millisecond make names
    // sort as text in time order, which the tidying tests below use to tell old runs from new
    // ones.
    EXPECT_TRUE(
        std::regex_match(file.filename().string(), std::regex(R"(\d{8}T\d{6}\.\d{3}Z\.jsonl)")))
        << file.filename();
    const std::vector<Json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    // The second call has to be the second line: the writer's thread keeps the order of the calls.
    EXPECT_EQ(lines[1]["event"], "ad_impression");
    EXPECT_EQ(lines[1]["params"], (Json{{"ad_platform", "AppLovin"}, {"value", 0.0025}}));
    EXPECT_TRUE(std::regex_match(lines[0]["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    // Counts are kept per event name, so the two rewarded events add up to 2 although another
    // event came between them.
    EXPECT_EQ(analytics.GetWrittenCounts(),
              (std::map<std::string, int>{{"ad_impression", 1}, {"ad_show_rewarded", 2}}));
}

TEST_F(ServiceLogsTest, EventsBreakingTheServiceLimitsAreWrittenAsTheServiceKeepsThem) {
    std::vector<AnalyticsParameter> many;
    // Makes p0 to p26, two more than the 25 that the table below expects to be kept.
    for (int i = 0; i < 27; ++i) many.push_back({"p" + std::to_string(i), std::int64_t{i}});
    // 104 characters in 105 bytes, as the 100th character takes two bytes. A limit counted in
    // bytes would therefore cut at a different place from one counted in characters.
    const std::string longText =
        std::string(99, 'a') + "\xC3\xA9" + "tail";  // 'é' is the 100th character
    struct Case {
        const char* what;
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        // True when the event gets a line in the file. An event can be kept and still cost a
        // warning, when only some of its parameters were dropped or cut.
        bool kept;
        // Compared only for kept events, as a refused one leaves no line to look into.
        std::size_t keptParameters;
        int warnings;
    };
    // The cases sit on both sides of each limit: a name of 40 characters passes and one of 41 is
    // refused. A bad name loses the whole event, a bad parameter only itself. Dropping two
    // parameters of 27 still gives one warning, not two.
    const Case cases[] = {
        {"fine", "level_up", {{"level", std::int64_t{3}}}, true, 1, 0},
        {"name of 40", std::string(40, 'n'), {}, true, 0, 0},
        {"name of 41", std::string(41, 'n'), {}, false, 0, 1},
        {"starts with a digit", "1st_event", {}, false, 0, 1},
        {"a hyphen", "ad-show", {}, false, 0, 1},
        {"empty name", "", {}, false, 0, 1},
        {"reserved prefix", "firebase_thing", {}, false, 0, 1},
        {"27 parameters", "many", many, true, 25, 1},
        {"bad parameter name",
         "ev",
         {{"ok", std::int64_t{1}}, {"bad name", std::int64_t{2}}},
         true,
         1,
         1},
        {"long text", "ev", {{"t", longText}}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a folder of its own, each case's file can hold only that case's event. The log sink
        // is shared by the whole test, so it is cleared instead.
        TempFolder folder;
        log.Clear();
        {
            Platform::DesktopAnalytics analytics(folder.GetPath(), 30);
            analytics.LogEvent(c.name, c.parameters);
            analytics.Flush();
            const std::vector<Json> lines = ReadLines(analytics.GetPath());
            // Has to stop the test on a mismatch, because the next check indexes the first line.
            ASSERT_EQ(lines.size(), c.kept ? 1u : 0u);
            if (c.kept) {
                EXPECT_EQ(lines[0]["params"].size(), c.keptParameters);
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Warning, "breaks the service's limits"), c.warnings);
    }
    // The table only counts parameters, so the cut text is checked here directly. The result has
    // 101 bytes: 99 letters and both bytes of the last character. A cut after 100 bytes would
    // leave half a character, which is not valid UTF-8.
    const Platform::AnalyticsEventCheck::Result cut =
        Platform::AnalyticsEventCheck::Check("ev", {{"t", longText}});
    EXPECT_EQ(std::get<std::string>(cut.parameters[0].value), std::string(99, 'a') + "\xC3\xA9")
        << "cut after 100 characters, not inside one";
}

TEST_F(ServiceLogsTest, OldRunsBeyondTheLimitGoAndDamagedFilesAreSetAside) {
    std::filesystem::create_directories(data / "analytics");
    const char* old[] = {"20240101T000000.000Z.jsonl", "20240102T000000.000Z.jsonl",
                         "20240103T000000.000Z.jsonl", "20240104T000000.000Z.jsonl"};
    for (const char* name : old)
        data.Write(std::string("analytics/") + name, "{\"event\":\"login\"}\n");
    data.Write("analytics/20240105T000000.000Z.jsonl",
               "{\"event\":\"login\"}\n{\"event\":\"lo");  // cut short
    data.Write("analytics/notes.txt", "not a log");
    {
        // No event is logged: making, flushing and ending a service is enough to have the folder
        // tidied.
        Platform::DesktopAnalytics analytics(data.GetPath(), 3);
        analytics.Flush();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "analytics"))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order, so the checks by index need the sort.
    // Digits sort before letters, which puts notes.txt last.
    std::sort(names.begin(), names.end());
    // Of the five, three are runs within the limit: January 3rd, January 4th and this run's own
    // file. The damaged file no longer counts as a run once it is renamed, and notes.txt is not
    // touched because it is not a log. Without the damaged one, the two oldest runs are what the
    // limit removes. The fourth name is this run's and is not compared, as it depends on the
    // clock.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "20240103T000000.000Z.jsonl");
    EXPECT_EQ(names[1], "20240104T000000.000Z.jsonl");
    EXPECT_TRUE(names[2].starts_with("20240105T000000.000Z.jsonl.bad-")) << names[2];
    EXPECT_EQ(names[4], "notes.txt");
    EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 1);
}

TEST_F(ServiceLogsTest, SetAsideFilesAreHeldToTheNumberOfRunsKept) {
    std::filesystem::create_directories(data / "analytics");
    // Six files already set aside by earlier runs, one for each day from January 1st to 6th. The
    // damaged log of the 7th joins them when the service tidies up.
    for (int day = 1; day <= 6; ++day)
        data.Write("analytics/2024010" + std::to_string(day) + "T000000.000Z.jsonl.bad-1700000000",
                   "{\"ev");
    data.Write("analytics/20240107T000000.000Z.jsonl", "{\"event\":\"lo");  // damaged now
    {
        Platform::DesktopAnalytics analytics(data.GetPath(), 3);
        analytics.Flush();
    }
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data / "analytics"))
        if (entry.path().filename().string().find(".jsonl.bad-") != std::string::npos)
            aside.push_back(entry.path().filename().string());
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), 3u) << "the newest three of the seven damaged files stay";
    // Checking both ends is enough: with three distinct days from the 5th to the 7th, the middle
    // one can only be the 6th.
    EXPECT_TRUE(aside[0].starts_with("20240105T")) << aside[0];
    EXPECT_TRUE(aside[2].starts_with("20240107T")) << aside[2];
}

TEST_F(ServiceLogsTest, WritesThatKeepFailingLeaveNoTrailOfFiles) {
    std::filesystem::path first;
    {
        Platform::DesktopAnalytics analytics(data.GetPath(), 30);
        analytics.LogEvent("login", {});
        // Gets the first record onto the disk before writes begin to fail, so the file has
        // something worth keeping.
        analytics.Flush();
        first = analytics.GetPath();
        // The disk refuses every write from now on (as when it is full): files can still be
        // made, but nothing goes into them.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
        // While it is ignored, the write fails with an error instead, so this has to come before
        // the limit is lowered.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        // Only the soft limit drops. The hard limit stays as it was, so the process may raise the
        // soft one again without special rights.
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        for (int i = 0; i < 20; ++i)
            analytics.LogEvent("ad_show_rewarded", {{"success", std::int64_t{1}}});
        // Has to finish while the limit is in force, or the writer could still store some of the
        // 20 records after the limit is lifted.
        analytics.Flush();
        // The limit holds for the whole process, so it is lifted before anything else needs to
        // write. It goes before the signal handler is restored, so that no write can meet the
        // default action.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        // The failed records do not disturb the earlier count: login stays written, and the 20
        // others appear only among the unwritten.
        EXPECT_EQ(analytics.GetWrittenCounts(), (std::map<std::string, int>{{"login", 1}}));
        EXPECT_EQ(analytics.GetUnwrittenCounts(),
                  (std::map<std::string, int>{{"ad_show_rewarded", 20}}));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "analytics"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u)
        << "the file that holds records is set aside once; no empty file stays";
    // The path was noted before the outage, so this shows that the file renamed is the one holding
    // the login record.
    EXPECT_TRUE(names[0].starts_with(first.filename().string() + ".bad-")) << names[0];
    EXPECT_EQ(log.Count(LogLevel::Warning, "writing"), 1)
        << "one line for the outage, not one per record";
}

TEST_F(ServiceLogsTest, EventsTheFileDidNotTakeAreCountedApartFromTheWrittenOnes) {
    // The analytics folder cannot be made (a file holds its name), as in a folder that is
    // not writable: no run file opens.
    std::ofstream(data / "analytics") << "not a folder";
    // Making the service and logging to it must work even without a file to write to, as an
    // exception here would fail the test.
    Platform::DesktopAnalytics analytics(data.GetPath(), 30);
    analytics.LogEvent("login", {});
    analytics.LogEvent("login", {});
    analytics.LogEvent("ad_impression", {});
    analytics.Flush();
    EXPECT_EQ(analytics.GetWrittenCounts(), (std::map<std::string, int>{}));
    EXPECT_EQ(analytics.GetUnwrittenCounts(),
              (std::map<std::string, int>{{"ad_impression", 1}, {"login", 2}}));
}

TEST_F(ServiceLogsTest, WorldFlushesTheLogsWhenTheAppPauses) {
    // Ownership moves into the world, but the object itself stays where it is on the heap. The
    // reference taken here therefore remains good for as long as the world holds the service.
    auto owned = std::make_unique<Platform::DesktopAnalytics>(data.GetPath(), 30);
    Platform::DesktopAnalytics& analytics = *owned;
    WorldOptions options;
    options.analytics = std::move(owned);
    World world(std::move(options));
    world.GetAnalytics().LogEvent("login", {});
    // The notice is only queued here and is handled in the Step below. The test never calls Flush
    // itself, so a line in the file can only come from the world's handling of the pause.
    world.QueueNotice(AppNotice::Paused);
    world.Step(1.f / 60);
    EXPECT_EQ(ReadLines(analytics.GetPath()).size(), 1u)
        << "written by the time the pause is handled";
}

TEST_F(ServiceLogsTest, AttributionRecordsWaitForTheStartAndTokensAreRequired) {
    std::filesystem::path file;
    {
        Platform::DesktopAttribution attribution(data.GetPath(), 30);
        // Tracked before Start, so it has to be held back and written later.
        attribution.TrackEvent(
            {.token = "abc123", .callbackParameters = {{"placement", "Game_BtnX2Speed"}}});
        attribution.TrackEvent({.token = ""});
        attribution.Start(
            {.appToken = "apptok", .environment = AttributionEnvironment::Production});
        // Leaves no line in the file, only a warning. The first start's settings stay in force.
        attribution.Start({.appToken = "again"});
        attribution.TrackAdRevenue({.source = "applovin_max_sdk",
                                    .revenue = {0.002, "USD"},
                                    .callbackParameters = {{"network", "Test"}}});
        attribution.TrackEvent({.token = "iap999", .revenue = AttributionRevenue{0.99, "EUR"}});
        attribution.Flush();
        file = attribution.GetPath();
    }
    EXPECT_EQ(file.parent_path(), data / "attribution");
    const std::vector<Json> lines = ReadLines(file);
    // The start, the held event, the ad revenue and the purchase. The start record comes first
    // although abc123 was tracked before it, and neither the empty token nor the second start adds
    // a line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[0]["environment"], "production");
    EXPECT_EQ(lines[1]["token"], "abc123");
    EXPECT_EQ(lines[1]["callback"], (Json{{"placement", "Game_BtnX2Speed"}}));
    EXPECT_EQ(lines[2]["kind"], "ad_revenue");
    EXPECT_EQ(lines[2]["revenue"], (Json{{"amount", 0.002}, {"currency", "USD"}}));
    EXPECT_EQ(lines[3]["revenue"]["currency"], "EUR");
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a token was refused"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "second start is ignored"), 1);
}

TEST_F(ServiceLogsTest, RecordsWaitingForAStartThatNeverComesStayBounded) {
    // A build whose attribution tokens are missing never starts the service, while the ads
    // still report each impression's revenue for the whole session.
    std::filesystem::path file;
    {
        Platform::DesktopAttribution attribution(data.GetPath(), 30);
        // 500 records more than may wait, numbered by `n` so that the file shows which end was
        // dropped.
        const std::size_t tracked = Platform::DesktopAttribution::MAX_WAITING + 500;
        for (std::size_t i = 0; i < tracked; ++i)
            attribution.TrackAdRevenue({.source = "applovin_max_sdk",
                                        .revenue = {0.001, "USD"},
                                        .callbackParameters = {{"n", std::to_string(i)}}});
        EXPECT_EQ(attribution.GetWaitingCount(), Platform::DesktopAttribution::MAX_WAITING);
        EXPECT_EQ(log.Count(LogLevel::Warning, "not started"), 1) << "one line, not one per record";
        attribution.Start(
            {.appToken = "apptok", .environment = AttributionEnvironment::Production});
        attribution.Flush();
        file = attribution.GetPath();
    }
    const std::vector<Json> lines = ReadLines(file);
    // One line more than the limit: the start record, then everything that waited.
    ASSERT_EQ(lines.size(), Platform::DesktopAttribution::MAX_WAITING + 1);
    EXPECT_EQ(lines[1]["callback"]["n"], "0") << "the earliest records are the ones kept";
}

// The device id of a run over `folder`, read back or made; with `seed`, made from it.
std::string DeviceIdIn(const std::filesystem::path& folder,
                       std::optional<std::uint64_t> seed = std::nullopt) {
    WorldOptions options;
    // Each call builds a new backend over the same folder, so an id can pass from one call to the
    // next only through what was stored there.
    options.preferenceBackend = std::make_unique<Platform::FilePreferenceBackend>(folder);
    Platform::DesktopAttribution attribution(folder, 30);
    World world(std::move(options));
    // Seeded last, just before the id is asked for, so that random draws made while the world is
    // set up cannot shift the sequence.
    if (seed) Random::Seed(*seed);
    return attribution.GetDeviceId();
}

TEST_F(ServiceLogsTest, DeviceIdIsRandomStableAndKeptInThePreferenceStore) {
    const auto idIn = [](const std::filesystem::path& folder) { return DeviceIdIn(folder); };
    const std::string first = idIn(data.GetPath());
    EXPECT_TRUE(Platform::DesktopAttribution::IsDeviceId(first)) << first;
    EXPECT_EQ(idIn(data.GetPath()), first) << "the next run reads it back";
    TempFolder other;
    EXPECT_NE(idIn(other.GetPath()), first) << "made at random, not from the machine";

    {
        // Plants a stored value that is not a valid id. The block ends this world before the next
        // run opens the same store.
        WorldOptions options;
        options.preferenceBackend =
            std::make_unique<Platform::FilePreferenceBackend>(data.GetPath());
        World world(std::move(options));
        world.GetPreferences().SetString(Platform::DesktopAttribution::PREF_DEVICE_ID, "1234");
    }
    const std::string replaced = idIn(data.GetPath());
    EXPECT_TRUE(Platform::DesktopAttribution::IsDeviceId(replaced));
    // The old id was overwritten, so a new one has to be drawn instead of the first coming back.
    EXPECT_NE(replaced, first);
    // Counted over the whole test, so this also shows that the earlier runs, with no id or a good
    // one, gave no such warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not one made here"), 1);
}

TEST_F(ServiceLogsTest, ADeviceIdReplaysWithTheEnginesSeed) {
    // A second folder is needed because a stored id is read back instead of made. In the same
    // folder the ids would match whatever the seed did.
    TempFolder other;
    const std::string first = DeviceIdIn(data.GetPath(), 7);
    EXPECT_TRUE(Platform::DesktopAttribution::IsDeviceId(first)) << first;
    EXPECT_EQ(DeviceIdIn(other.GetPath(), 7), first) << "expected the same id from the same seed";
}

}  // namespace
}  // namespace Engine
