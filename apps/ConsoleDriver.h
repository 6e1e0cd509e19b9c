// The programs' side of the debug console: its start wired into the game's start-up, with
// the test ad network's mode switch, in builds that have it (LIFT_DEBUG_CONSOLE), and the
// driver's `console CMD` command. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace Engine {
class World;
}

namespace Apps {

class ConsoleDriver {
public:
    // Whether this build has the debug console.
    static bool IsBuiltIn();

    // After the host's World exists and before the game's start-up: sets
    // Game::GameManager::debugConsoleStart to start the console, and keeps the latest log
    // lines from now on, so those of the start-up are on the panel too. Nothing in a build
    // without the console.
    static void Install();

    // The driver's `console CMD`: CMD run as a console command (Game::DebugConsole):
    // {"ok":true,"message":...}, with "lines" ([{"level","text"}...]) for `log`; `console
    // status` answers {"ok":true,"open","resetAsked","timeScale","adsManager"}; after a done
    // `reset confirm` one frame of no duration starts the reloaded game scene. A refused
    // command, a console that was not started and a build without one answer
    // {"ok":false,"error":...}.
    static nlohmann::json Command(Engine::World& world, std::string_view argument);
};

}  // namespace Apps
