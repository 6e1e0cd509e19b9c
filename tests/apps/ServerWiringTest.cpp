// The game server's client in the programs' start-up: a sink of the analytics fan-out on its
// object, set up by the SDK start-up, alive after the game scene replaced the start-up's
// objects, and shown by the driver's state. The client never connects here.
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselLogger.h"
#include "server/ServerLogger.h"
#include "tests/support/DriverRun.h"
#include "tests/support/TempFolder.h"

#include "engine/Application.h"
#include "engine/GameObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Apps {
namespace {

TEST(ServerWiringTest, TheServerClientIsAFanOutSinkThatOutlivesTheSceneChange) {
    Engine::Testing::TempFolder data;
    Platform::HeadlessHostOptions options{.dataDir = data.GetPath(),
                                          .resourceRoots = {LIFT_RESOURCE_DIR}};
    DesktopServices services = DesktopServices::Create(data.GetPath(), "", "");
    options.analytics = std::move(services.analytics);
    options.attribution = std::move(services.attribution);
    options.remoteConfig = std::move(services.remoteConfig);
    Platform::HeadlessHost host(std::move(options));
    Engine::World& world = host.GetWorld();
    world.GetApplication().SetVersion("1.7");
    ASSERT_EQ(GameDriver::StartGame(world, Testing::WithServices()), std::nullopt);
    // Long enough for the game scene's load to replace the open scene.
    Testing::PlayScript(host, "wait 2\n");

    Tessel::ServerLogger* logger = Tessel::ServerLogger::Instance.Get();
    ASSERT_NE(logger, nullptr) << "the server client survives the scene change";
    Tessel::TesselLogger& fanOut = *Tessel::TesselLogger::Instance;
    EXPECT_EQ(&logger->GetGameObject(), &fanOut.GetGameObject());
    const std::vector<Tessel::ILogger*> sinks = fanOut.GetLoggers();
    EXPECT_NE(std::find(sinks.begin(), sinks.end(), static_cast<Tessel::ILogger*>(logger)),
              sinks.end())
        << "collected by the fan-out's creation step";
    EXPECT_EQ(logger->appVersion, 7) << "Init ran in the SDK start-up";
    EXPECT_EQ(logger->appId, Tessel::TesselConfig::CONFIG.tesselAppId);

    const std::size_t queued = logger->GetSocketManager()->QueuedEmits();
    fanOut.Log("probe", {"k", 1});
    EXPECT_EQ(logger->GetSocketManager()->QueuedEmits(), queued + 1)
        << "an analytics event goes to the server as \"log\"";

    const nlohmann::json state = GameDriver(world).State();
    EXPECT_EQ(state["server"]["connected"], false) << state["server"].dump();
    EXPECT_EQ(state["server"]["sessionOpen"], false);
    EXPECT_EQ(state["server"]["launchCount"], 1);
    EXPECT_EQ(state["server"]["queued"], queued + 1);

    // The driver's `property KEY VALUE`, its key and value apart as the script's words are.
    GameDriver driver(world);
    for (const char* argument : {"score 4200", "score\t4300"}) {
        const nlohmann::json answer = driver.SendProperty(argument);
        EXPECT_EQ(answer["ok"], true) << argument << ": " << answer.dump();
    }
    EXPECT_EQ(logger->GetSocketManager()->QueuedEmits(), queued + 3);
    for (const char* argument : {"score", ""})
        EXPECT_EQ(driver.SendProperty(argument)["ok"], false) << argument;
    EXPECT_EQ(logger->GetSocketManager()->QueuedEmits(), queued + 3);

    // A time-out names the address without what may be a credential in it.
    logger->serverAddress = "http://player:s3cret@127.0.0.1:9/socket.io/?key=k3y";
    const std::string timedOut = driver.AwaitServer("0").dump();
    EXPECT_NE(timedOut.find("http://127.0.0.1:9/socket.io/"), std::string::npos) << timedOut;
    EXPECT_EQ(timedOut.find("s3cret"), std::string::npos) << timedOut;
    EXPECT_EQ(timedOut.find("k3y"), std::string::npos) << timedOut;
    host.Shutdown();
}

}  // namespace
}  // namespace Apps
