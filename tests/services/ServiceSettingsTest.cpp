// Tests of the services' settings file in the data folder.
#include "platform/services/ServiceSettings.h"

#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Engine {
namespace {

// Puts a settings file into a temporary folder, reads it through the folder's path and compares
// both the values and the warnings. Read hands back usable settings in every case here. A missing
// file is silent, while an unreadable file or a bad value costs one warning and falls back to
// defaults.
class ServiceSettingsTest : public ::testing::Test {
protected:
    ::Testing::RecordingLogSink log;
    Testing::TempFolder data;
};

TEST_F(ServiceSettingsTest, SettingsAreReadAndAMissingFileGivesTheDefaultsSilently) {
    // Has to run before the file is written below, as it stands for a folder without one.
    EXPECT_EQ(Platform::ServiceSettings::Read(data.GetPath()).logRunsKept,
              Platform::ServiceSettings::DEFAULT_LOG_RUNS_KEPT);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    data.Write(Platform::ServiceSettings::FILE_NAME,
               R"({"remoteConfig":"https://example.com/t.json","logRunsKept":3})");
    const Platform::ServiceSettings settings = Platform::ServiceSettings::Read(data.GetPath());
    EXPECT_EQ(settings.remoteConfig, "https://example.com/t.json");
    EXPECT_EQ(settings.logRunsKept, 3);
}

TEST_F(ServiceSettingsTest, FileThatIsASymbolicLinkLoopGivesTheDefaultsWithAWarning) {
    // The link's target is its own name, relative to the folder, so opening it never reaches a
    // file. Unlike a missing file this is a fault, and it is reported with the system's own error
    // text.
    std::filesystem::create_symlink(Platform::ServiceSettings::FILE_NAME,
                                    data / Platform::ServiceSettings::FILE_NAME);
    EXPECT_EQ(Platform::ServiceSettings::Read(data.GetPath()).remoteConfig, "");
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "SERVICES: " + (data / Platform::ServiceSettings::FILE_NAME).string() +
                            " cannot be read (Too many levels of symbolic links)"),
              1);
}

TEST_F(ServiceSettingsTest, SocialLoginSettingsAreCheckedAndABadValueKeepsItsDefault) {
    using Platform::ServiceSettings;
    using Platform::SocialLoginMode;
    constexpr float COVER = ServiceSettings::DEFAULT_SOCIAL_LOGIN_COVER_SECONDS;
    struct Case {
        const char* file;
        SocialLoginMode mode;
        float coverSeconds;
        const char* warning;  // nullptr: none
    };
    // A bad value does not spoil its neighbour: with `true` as the mode, the 2 seconds beside it
    // still count. Modes match by exact case, so "Cover" is refused. Seconds must be a number
    // above zero that fits a float, which 1e300 does not.
    for (const Case& c : {
             Case{R"({"socialLogin":"cover","socialLoginCoverSeconds":0.5})",
                  SocialLoginMode::Cover, 0.5f, nullptr},
             Case{R"({"socialLogin":"fail"})", SocialLoginMode::Fail, COVER, nullptr},
             Case{R"({"socialLogin":"Cover"})", SocialLoginMode::Normal, COVER,
                  "'socialLogin' in "},
             Case{R"({"socialLogin":true,"socialLoginCoverSeconds":2})", SocialLoginMode::Normal,
                  2.f, "'socialLogin' in "},
             Case{R"({"socialLogin":"cover","socialLoginCoverSeconds":0})", SocialLoginMode::Cover,
                  COVER, "'socialLoginCoverSeconds' in "},
             Case{R"({"socialLoginCoverSeconds":-1})", SocialLoginMode::Normal, COVER,
                  "'socialLoginCoverSeconds' in "},
             Case{R"({"socialLoginCoverSeconds":"5"})", SocialLoginMode::Normal, COVER,
                  "'socialLoginCoverSeconds' in "},
             Case{R"({"socialLoginCoverSeconds":1e300})", SocialLoginMode::Normal, COVER,
                  "'socialLoginCoverSeconds' in "},
         }) {
        SCOPED_TRACE(c.file);
        // The sink lasts through the loop, so earlier cases' warnings would be counted again.
        log.Clear();
        data.Write(ServiceSettings::FILE_NAME, c.file);
        const ServiceSettings settings = ServiceSettings::Read(data.GetPath());
        EXPECT_EQ(settings.socialLogin, c.mode);
        EXPECT_EQ(settings.socialLoginCoverSeconds, c.coverSeconds);
        // Counts every warning, while the next check counts those naming the key. Together they
        // show one warning, about the right setting.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning ? c.warning : "SERVICES:"),
                  c.warning ? 1 : 0);
    }
}

}  // namespace
}  // namespace Engine
