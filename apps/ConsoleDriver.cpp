// Wiring the debug console and the driver's `console` command.
#include "apps/ConsoleDriver.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <nlohmann/json.hpp>

#if LIFT_DEBUG_CONSOLE
#include "engine/LogHistory.h"
#include "engine/Utf8.h"
#include "game/GameManager.h"
#include "game/console/DebugConsole.h"
#include "platform/testads/TestAdNetwork.h"
#include "sdk/AdsDebug.h"
#include "sdk/AdsMax.h"
#include "sdk/TesselAdsSdk.h"

#include <algorithm>
#include <vector>
#endif

namespace Apps {

// Defined outside the #if, so callers can ask in either kind of build.
bool ConsoleDriver::IsBuiltIn() {
    return LIFT_DEBUG_CONSOLE != 0;
}

#if LIFT_DEBUG_CONSOLE

namespace {

// Handed to the debug console as its mode switch. Nothing returned means the mode was set;
// otherwise the text is the reason for refusal. The hook receives only a name, so the world comes
// from World::Current().
std::optional<std::string> SwitchTestAdMode(std::string_view name) {
    auto* network =
        dynamic_cast<Platform::TestAdNetwork*>(&Engine::World::Current().GetAdMediation());
    if (!network) return "this host has no test ad network";
    const std::optional<Platform::TestAdMode> mode = Platform::ParseTestAdMode(name);
    if (!mode) return "no test network mode " + Engine::Utf8::Quote(name);
    network->SetMode(*mode);
    return std::nullopt;
}

// Whether `line` is the console's `reset confirm`, however its words are spaced.
bool IsResetConfirm(std::string_view line) {
    // The words are views into the caller's text, valid only as long as that text is.
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        // When no separator follows, find_first_of gives npos, the largest size_t, and min turns
        // it into the remaining length. For "reset  confirm" the first pass ends at 5; the second
        // skips two spaces and takes all 7 letters of "confirm". Without the min, remove_prefix
        // would be called past the end.
        const std::size_t end = std::min(line.find_first_of(" \t\r"), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    // Exactly two words in lower case count, so "reset confirm now" does not.
    return words.size() == 2 && words[0] == "reset" && words[1] == "confirm";
}

const char* AdsManagerName() {
    Tessel::IAdsManager* manager = Tessel::TesselAdsSdk::GetManager();
    if (!manager) return nullptr;
    if (dynamic_cast<Tessel::AdsDebug*>(manager)) return "AdsDebug";
    if (dynamic_cast<Tessel::AdsMax*>(manager)) return "AdsMax";
    return "other";
}

}  // namespace

void ConsoleDriver::Install() {
    Engine::LogHistory::Enable(Game::DebugConsole::LOG_CAPACITY);
    // This only stores the start function. When it runs, the mode switch is set before the console
    // starts.
    Game::GameManager::debugConsoleStart = [] {
        Game::DebugConsole::switchTestAdMode = SwitchTestAdMode;
        Game::DebugConsole::Start();
    };
}

nlohmann::json ConsoleDriver::Command(Engine::World& world, std::string_view argument) {
    if (!Game::DebugConsole::IsStarted())
        return {{"ok", false},
                {"error",
                 "console: the debug console has not started (the game's start-up "
                 "starts it)"}};
    // Answered here without reaching DebugConsole::Run, and only on an exact match: "status" with
    // a trailing space is run as a console command.
    if (argument == "status") {
        // The name is null when no ads manager exists. It is tested below before it becomes JSON,
        // because building a JSON string from a null pointer is undefined.
        const char* manager = AdsManagerName();
        return {{"ok", true},
                {"open", Game::DebugConsole::IsOpen()},
                {"resetAsked", Game::DebugConsole::IsResetAsked()},
                {"timeScale", world.GetClock().GetTimeScale()},
                {"adsManager", manager ? nlohmann::json(manager) : nlohmann::json(nullptr)}};
    }
    const Game::DebugConsoleAnswer answer = Game::DebugConsole::Run(argument);
    if (!answer.ok)
        return {{"ok", false}, {"error", "console: " + Engine::Utf8::MakeValid(answer.message)}};
    // A reset loads the game scene again at once (no frame runs between commands): one frame
    // of no duration starts its components, so the next command finds the fresh game on
    // screen, as the start leaves it.
    if (IsResetConfirm(argument)) world.Step(0.f);
    nlohmann::json result{{"ok", true}, {"message", Engine::Utf8::MakeValid(answer.message)}};
    // A prefix test, so `log` followed by arguments gets "lines" too; the array is present even
    // when the answer holds none.
    if (argument.starts_with("log")) {
        nlohmann::json lines = nlohmann::json::array();
        for (const Engine::LogHistory::Line& line : answer.lines)
            lines.push_back({{"level", Engine::ToString(line.level)}, {"text", line.text}});
        result["lines"] = lines;
    }
    return result;
}

#else

void ConsoleDriver::Install() {}

nlohmann::json ConsoleDriver::Command(Engine::World&, std::string_view) {
    return {{"ok", false},
            {"error",
             "console: this build has no debug console (configure with "
             "-DLIFT_DEBUG_CONSOLE=ON)"}};
}

#endif

}  // namespace Apps
