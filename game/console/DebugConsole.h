// The debug console of development builds: commands that change the game through its own
// operations (so each saves and announces on the bus as a player's action does), the
// latest log lines, and the panel over the game that shows both. Started by the game's
// one-time start-up through GameManager::debugConsoleStart; builds without the console
// (LIFT_DEBUG_CONSOLE off) do not contain this folder. Main thread only; the state returns
// to its first-start value with every new World.
//
// Commands, one line each (words split at blanks):
//   help                 the commands
//   coin N               GameData::UpdateCoin(N): N a whole number, negative to take
//   strength N           GameData::UpdateStrength(N)
//   timescale X          the game's time scale, 0 to MAX_TIME_SCALE
//   ads MODE             the test ad network's mode: reward, close, nofill, displayfail
//   ads debug            the ads facade switched to AdsDebug (every ad granted at once);
//                        the mediation adapter comes back with the next start
//   reset                asks for the progress reset; `reset confirm` does it, `reset
//                        cancel` (or any other command) drops the question
//   log [N]              the latest N log lines (default LOG_ANSWER_LINES)
//   open, close          the panel
//
// The progress reset: a first start's progress record (GameData) is stored in place of the
// old one through the storage layer (DataBase::Reset; the store writes whole generations,
// so the file always holds the old or the new record), the cached upgrade steps follow, the
// store is flushed, and the game scene is loaded again so every view reads the fresh record
// as at a start. Settings (music, sound, vibration), the install time, the remove-ads and
// rating flags and the server client's record are not progress and are kept.
#pragma once

#include "game/console/DebugConsoleAnswer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class World;
}

namespace Game {

class DebugConsolePanel;

class DebugConsole {
public:
    static constexpr double MAX_TIME_SCALE = 100.0;
    // Lines the log keeps for the console, and those `log` answers without a count.
    static constexpr std::size_t LOG_CAPACITY = 64;
    static constexpr std::size_t LOG_ANSWER_LINES = 10;

    // Switches the test ad network to the mode named (reward, close, nofill, displayfail):
    // none when done, else why not. The application wires it in (empty: the ads command
    // answers that there is no test ad network).
    static std::function<std::optional<std::string>(std::string_view mode)> switchTestAdMode;

    // GameManager::Init's hook: keeps the latest log lines (Engine::LogHistory), builds the
    // panel (closed) on its own canvas above the game's and its popups, surviving scene
    // changes, and opens and closes it on the backquote key or F1 (Escape closes it). A
    // second call in the same run does nothing.
    static void Start();
    static bool IsStarted();

    // Runs one command line (see the list above) and answers it; the answer is also the
    // panel's status line.
    static DebugConsoleAnswer Run(std::string_view line);
    // The latest answer, and how many commands have run (the panel redraws on a change).
    static const DebugConsoleAnswer& GetLastAnswer();
    static std::uint64_t GetRunCount();

    static void Open();
    static void Close();
    static bool IsOpen();
    // True between `reset` and its confirmation (or the command that drops it).
    static bool IsResetAsked();

private:
    static DebugConsoleAnswer Execute(std::string_view command, std::string_view argument);
    static DebugConsoleAnswer AddAmount(std::string_view command, std::string_view argument);
    static DebugConsoleAnswer SetTimeScale(std::string_view argument);
    static DebugConsoleAnswer SwitchAds(std::string_view argument);
    static DebugConsoleAnswer Reset(std::string_view argument);
    static DebugConsoleAnswer LatestLog(std::string_view argument);
    // Answers whether the store wrote the fresh record to disk at once.
    static bool ResetProgress(Engine::World& world);
    static DebugConsolePanel* Panel();
};

}  // namespace Game
