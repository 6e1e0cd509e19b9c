// The desktop social login: initialised at once with its answer in a later frame on the
// main thread, app activations in the attribution's run file, and the modes that make it
// fail or cover the game.
#include "platform/services/DesktopSocialLogin.h"

#include "engine/Clock.h"
#include "engine/World.h"
#include "platform/services/DesktopAttribution.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
namespace {

using Engine::LogLevel;
using Json = nlohmann::json;

// Returns one parsed object per line, in file order. A file that cannot be opened yields an empty
// list, while a blank or malformed line makes the parser throw, so a half-written record fails the
// test instead of being skipped.
std::vector<Json> ReadAttributionLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// The callbacks' calls as they came: the real time of each and, for the hide-game
// callback, its argument.
struct Answers {
    std::vector<double> completes;
    std::vector<std::pair<double, bool>> hides;
    // Both callbacks only ever OR into this, so one call from another thread stays visible until
    // the answers are reset.
    bool offMainThread = false;
};

class DesktopSocialLoginTest : public ::testing::Test {
protected:
    // Whichever thread calls this counts as the main thread. The callbacks write into the
    // fixture's answers and clock, so the login must not call them once the fixture is gone; the
    // tests keep it as a local for that reason.
    void Init(DesktopSocialLogin& login) {
        const std::thread::id mainThread = std::this_thread::get_id();
        login.Init(
            [this, mainThread] {
                answers.offMainThread |= std::this_thread::get_id() != mainThread;
                answers.completes.push_back(world.GetClock().GetRealtimeSinceStartup());
            },
            [this, mainThread](bool isGameShown) {
                answers.offMainThread |= std::this_thread::get_id() != mainThread;
                answers.hides.push_back({world.GetClock().GetRealtimeSinceStartup(), isGameShown});
                // As the game's wrapper does: the cover lasts in real time all the same.
                world.GetClock().SetTimeScale(isGameShown ? 1.f : 0.f);
            });
    }

    ::Testing::RecordingLogSink log;
    Engine::Testing::TempFolder data;
    // Built from the folder's path, so it has to stay declared after the folder.
    DesktopAttribution attribution{data.GetPath(), 30};
    Answers answers;
    Engine::World world;
};

// Runs the three modes through one fixture and one world. Cover stands last because its hide
// answer sets the time scale to 0, which nothing here sets back.
TEST_F(DesktopSocialLoginTest, EachModeAnswersInTheNextFrameOnTheMainThread) {
    struct Case {
        SocialLoginMode mode;
        bool initialised;
        std::vector<bool> hidesAfterInit;  // the hide-game answers in the init frame
    };
    for (const Case& c :
         {Case{SocialLoginMode::Normal, true, {}}, Case{SocialLoginMode::Fail, false, {}},
          Case{SocialLoginMode::Cover, true, {false}}}) {
        SCOPED_TRACE(ToString(c.mode));
        // Answers of the previous mode would otherwise be counted again.
        answers = {};
        // Two steps of 0.25 s stay far below the 60 s cover, so the answer that shows the game
        // again cannot arrive here.
        DesktopSocialLogin login(attribution.ShareLog(), {.mode = c.mode, .coverSeconds = 60.f});
        EXPECT_FALSE(login.IsInitialized());
        Init(login);
        // The state is settled when Init returns, a frame before the callback.
        EXPECT_EQ(login.IsInitialized(), c.initialised);
        EXPECT_TRUE(answers.completes.empty()) << "never inside Init";
        world.Step(0.25f);
        // A failed initialisation completes too. The callback carries no result, so a caller has
        // to ask IsInitialized.
        EXPECT_EQ(answers.completes.size(), 1u);
        // Only the flags are compared, since real time runs on from one mode to the next.
        std::vector<bool> hides;
        for (const auto& [time, shown] : answers.hides) hides.push_back(shown);
        EXPECT_EQ(hides, c.hidesAfterInit);
        EXPECT_FALSE(answers.offMainThread);
        world.Step(0.25f);
        EXPECT_EQ(answers.completes.size(), 1u) << "answered once";
    }
}

// Makes two activations, one before Init and one after the answer. Only the second may reach the
// run file, behind the line that starting the attribution writes.
TEST_F(DesktopSocialLoginTest, ActivationsGoIntoTheAttributionRunFileOnceInitialised) {
    attribution.Start({.appToken = "apptoken"});
    DesktopSocialLogin login(attribution.ShareLog());
    login.ActivateApp();  // before Init: refused
    EXPECT_EQ(log.Count(LogLevel::Warning, "SOCIAL: an app activation before the service"), 1);
    Init(login);
    world.Step(0.25f);
    login.ActivateApp();
    Init(login);  // a second Init changes nothing
    EXPECT_EQ(log.Count(LogLevel::Warning, "SOCIAL: the service was initialised already"), 1);
    world.Step(0.25f);
    EXPECT_EQ(answers.completes.size(), 1u);
    // The file is read back from disk next, so pending lines have to be written out first.
    attribution.Flush();

    const std::vector<Json> lines = ReadAttributionLines(attribution.GetPath());
    // Fatal on a mismatch, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[1]["kind"], DesktopSocialLogin::ACTIVATION_KIND);
    EXPECT_EQ(lines[1]["service"], "social_login");
    // The time itself differs on each run, so only its length is compared: 24 characters, with
    // milliseconds and a closing Z.
    EXPECT_EQ(lines[1]["time"].get<std::string>().size(),
              std::string("2026-12-23T16:40:00.123Z").size());
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(data / DesktopAttribution::FOLDER))
        ++files;
    EXPECT_EQ(files, 1) << "one file for both services";
}

// Even after the completion callback has come, an activation in Fail mode adds no line to the run
// file.
TEST_F(DesktopSocialLoginTest, AFailedInitialisationRecordsNoActivation) {
    attribution.Start({.appToken = "apptoken"});
    DesktopSocialLogin login(attribution.ShareLog(), {.mode = SocialLoginMode::Fail});
    Init(login);
    world.Step(0.25f);
    login.ActivateApp();
    attribution.Flush();
    EXPECT_EQ(ReadAttributionLines(attribution.GetPath()).size(), 1u)
        << "the attribution's start alone";
}

TEST_F(DesktopSocialLoginTest, CoverShowsTheGameAgainAfterItsRealTimeWhileGameTimeStands) {
    DesktopSocialLogin login(attribution.ShareLog(),
                             {.mode = SocialLoginMode::Cover, .coverSeconds = 1.5f});
    Init(login);
    // Ends with the second answer. The bound of 40 frames, 10 s of real time, keeps a cover that
    // never lifts from hanging the test.
    for (int i = 0; i < 40 && answers.hides.size() < 2; ++i) world.Step(0.25f);
    ASSERT_EQ(answers.hides.size(), 2u);
    // Exact comparison works because multiples of 0.25 have no rounding error. The cover starts at
    // 0.25, and six more frames bring real time to 0.25 + 1.5 = 1.75.
    EXPECT_EQ(answers.hides[0], (std::pair{0.25, false}));
    EXPECT_EQ(answers.hides[1], (std::pair{1.75, true})) << "the first frame 1.5 s later";
    // The first frame ran at scale 1 and gave 0.25. The following ones ran at scale 0, which is
    // why the cover has to be timed by real time.
    EXPECT_EQ(world.GetClock().GetTime(), 0.25) << "no game time passed under the cover";
    // Another 3 s, twice the cover's length, would reveal a second cover.
    for (int i = 0; i < 12; ++i) world.Step(0.25f);
    EXPECT_EQ(answers.hides.size(), 2u) << "covered once";
}

}  // namespace
}  // namespace Platform
