// The social login in the programs' start-up: the game's one-time start-up makes the
// wrapper once through its hook, the desktop back end of the data folder's settings
// answers it, the activation lands in the attribution's run file, and a cover setting
// stops the game's time until the back end shows the game again.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "engine/Clock.h"
#include "engine/World.h"
#include "framework/FacebookSdk.h"
#include "game/GameManager.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/services/DesktopAttribution.h"
#include "platform/services/DesktopSocialLogin.h"
#include "platform/services/ServiceSettings.h"
#include "tests/support/DriverRun.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace Apps {
namespace {

int ActivationLines(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (nlohmann::json::parse(line)["kind"] ==
                Platform::DesktopSocialLogin::ACTIVATION_KIND)
                ++count;
    }
    return count;
}

TEST(SocialLoginScenarioTest, TheStartUpMakesTheWrapperOnceAndACoverHoldsGameTime) {
    ::Testing::RecordingLogSink log;
    Engine::Testing::TempFolder data;
    data.Write(Platform::ServiceSettings::FILE_NAME,
               R"({"socialLogin":"cover","socialLoginCoverSeconds":1})");
    Platform::HeadlessHostOptions options{
        .dataDir = data.GetPath(), .resourceRoots = {LIFT_RESOURCE_DIR}, .frameTime = 0.25f};
    DesktopServices services = DesktopServices::Create(data.GetPath(), "", "off");
    options.analytics = std::move(services.analytics);
    options.attribution = std::move(services.attribution);
    options.remoteConfig = std::move(services.remoteConfig);
    options.socialLogin = std::move(services.socialLogin);
    Platform::HeadlessHost host(std::move(options));
    Engine::World& world = host.GetWorld();
    Engine::Clock& clock = world.GetClock();

    ASSERT_EQ(GameDriver::StartGame(world, {.scene = "Game"}), std::nullopt);
    EXPECT_EQ(world.CountOfType<TesselCommon::FacebookSdk>(), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "FacebookSdk Init"), 1);
    // The start-up's first frame took the back end's answer: initialised, then covered.
    EXPECT_TRUE(world.GetSocialLogin().IsInitialized());
    EXPECT_EQ(GameDriver(world).State()["socialLogin"]["initialized"], true);
    EXPECT_EQ(clock.GetTimeScale(), 0.f);
    const double gameTime = clock.GetTime();

    Game::GameManager::Init();  // a second start-up call makes nothing
    Testing::PlayScript(host, "wait 0.75\n");
    EXPECT_EQ(clock.GetTime(), gameTime) << "covered: no game time passes";
    Testing::PlayScript(host, "wait 2\n");
    EXPECT_EQ(clock.GetTimeScale(), 1.f) << "shown again after its second";
    EXPECT_GT(clock.GetTime(), gameTime);
    EXPECT_EQ(world.CountOfType<TesselCommon::FacebookSdk>(), 1)
        << "one wrapper, kept through the load of the game scene";
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "FacebookSdk Init"), 1);

    world.GetAttribution().Flush();
    EXPECT_EQ(ActivationLines(data / Platform::DesktopAttribution::FOLDER), 1);
    host.Shutdown();
}

}  // namespace
}  // namespace Apps
