// Tests of the services' settings file in the data folder.
#include "platform/services/ServiceSettings.h"

#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Engine {
namespace {

class ServiceSettingsTest : public ::testing::Test {
protected:
    ::Testing::RecordingLogSink log;
    Testing::TempFolder data;
};

TEST_F(ServiceSettingsTest, SettingsAreReadAndAMissingFileGivesTheDefaultsSilently) {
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
    std::filesystem::create_symlink(Platform::ServiceSettings::FILE_NAME,
                                    data / Platform::ServiceSettings::FILE_NAME);
    EXPECT_EQ(Platform::ServiceSettings::Read(data.GetPath()).remoteConfig, "");
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "SERVICES: " + (data / Platform::ServiceSettings::FILE_NAME).string() +
                            " cannot be read (Too many levels of symbolic links)"),
              1);
}

}  // namespace
}  // namespace Engine
