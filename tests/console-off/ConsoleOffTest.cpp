// A build without the debug console (LIFT_DEBUG_CONSOLE off): the programs' wiring leaves
// the start-up's hook empty, the start-up builds no panel and keeps no log lines, and the
// driver's `console` command says the build has none. This program compiles the wiring with
// the console off and links the game without game/console, whatever the build's setting.
#include "apps/ConsoleDriver.h"
#include "engine/LogHistory.h"
#include "engine/World.h"
#include "framework/EventManager.h"
#include "game/GameManager.h"
#include "platform/headless/HeadlessHost.h"
#include "sdk/TesselConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#if LIFT_DEBUG_CONSOLE
#error "this program is the build without the debug console"
#endif

namespace Apps {
namespace {

TEST(ConsoleOffTest, TheWiringLeavesTheHookEmptyAndTheStartUpHasNoConsole) {
    Platform::HeadlessHost host({.resourceRoots = {LIFT_RESOURCE_DIR}, .testAds = {}});
    EXPECT_FALSE(ConsoleDriver::IsBuiltIn());
    ConsoleDriver::Install();
    EXPECT_FALSE(Game::GameManager::debugConsoleStart) << "nothing to start";
    EXPECT_FALSE(Engine::LogHistory::IsEnabled()) << "no log lines kept";
    Tessel::TesselConfig::RuntimeInit();
    Game::GameManager::Init();
    ASSERT_TRUE(Game::GameManager::IsInitialized());
    EXPECT_EQ(host.GetWorld().Find("DebugConsole"), nullptr);
    const nlohmann::json answer = ConsoleDriver::Command(host.GetWorld(), "coin 5");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find("this build has no debug console"), std::string::npos)
        << answer;
}

}  // namespace
}  // namespace Apps
