// The shared steps of the driver's tests: a script played on a started game through the
// game's hooks, and the driver's answers parsed, one JSON value per line.
#pragma once

#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/IFrameHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Apps::Testing {

// A run's start with the SDK's desktop service objects (the game server's client with
// `server`, by default one that never connects), in `scene`.
inline GameDriver::StartOptions WithServices(std::string scene = "Game",
                                             ServerSettings server = {.autoConnect = false}) {
    return DesktopServices::StartOptionsFor(std::move(scene), std::move(server));
}

inline std::vector<nlohmann::json> ParseAnswers(const std::string& output) {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        answers.push_back(nlohmann::json::parse(line));
    return answers;
}

// Plays `script` on the game started in `host`'s world; a run that does not end with
// `exitCode` (0: no bad command) fails the test.
inline std::vector<nlohmann::json> PlayScript(Engine::IFrameHost& host, const std::string& script,
                                              int exitCode = 0) {
    GameDriver game(host.GetWorld());
    std::istringstream in(script);
    std::ostringstream out;
    ScriptDriver driver(host, out, game.GetHooks());
    EXPECT_EQ(driver.Run(in), exitCode) << out.str();
    return ParseAnswers(out.str());
}

}  // namespace Apps::Testing
