// Plays a world, headless or in a window, from a script of commands, one per line,
// printing exactly one JSON line per command:
//   wait S        advance S seconds in frames of the host               {"ok":true,"t":<game time>}
//   frames N      advance N frames                                      {"ok":true,"t":<game time>}
//   tap NAME      tap the centre of the named object through the UI hit test, then run
//                 one frame to deliver it                 {"ok":true} or {"ok":false,"error":"..."}
//   drag NAME DY  drag from the centre of the named object DY canvas units up (negative:
//                 down) and run one frame: it scrolls the view under that point
//                                                           {"ok":true} or
//                                                           {"ok":false,"error":"..."}
//   sleep S       play frames at the real rate (1/60 s each, paced by the clock on the
//                 wall) for S seconds of real time, at most MAX_SLEEP_SECONDS: for
//                 waiting on the network's real timers          {"ok":true,"t":<game time>}
//   state         the program's state object
//   timescale X   set the time scale                                    {"ok":true}
//   quit          the quit notice, the store flushed; ends the script   {"ok":true}, or an
//                 error answer (and a failed run) when the store could not be saved
// and the program's own commands (Hooks::command).
// Blank lines and lines starting with '#' are skipped. An unknown or malformed command, or
// one past the limits below, prints {"ok":false,"error":...}, does nothing and makes Run's
// exit code non-zero.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class IFrameHost;
}

namespace Apps {

class ScriptDriver {
public:
    // The limits of one command, so that no script line runs for hours of real time: the
    // time scale, the game time one `wait` or `frames` may advance (frames count as 1/60 s)
    // and the frames one command may run.
    static constexpr double MAX_TIME_SCALE = 100.0;
    static constexpr double MAX_COMMAND_GAME_SECONDS = 6 * 3600.0;
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    static constexpr int MAX_COMMAND_FRAMES = 6 * 3600 * 60;
    static constexpr double MAX_SLEEP_SECONDS = 600.0;

    struct Hooks {
        // The answer of `state`.
        std::function<nlohmann::json()> state;
        // Taps what `name` stands for; answers none on success, else the error text. The
        // default taps the active object of that name through the UI.
        std::function<std::optional<std::string>(std::string_view name)> tap;
        // Drags from what `name` stands for by `dy` canvas units up; none on success, else
        // the error text. Without it, drag is an unknown command.
        std::function<std::optional<std::string>(std::string_view name, float dy)> drag;
        // The program's own commands: answers none for a command it does not know; an
        // answer {"ok":false,"error":...} counts as a bad command.
        std::function<std::optional<nlohmann::json>(std::string_view command,
                                                    std::string_view argument)>
            command;
    };

    ScriptDriver(Engine::IFrameHost& host, std::ostream& out, Hooks hooks);

    // Runs every line of `in` until a quit (the command, or the host's); returns the exit
    // code (0, or 1 after any bad command).
    int Run(std::istream& in);
    // Runs one line; returns false when the script should end (quit).
    bool RunLine(std::string_view line);
    bool HadError() const { return hadError; }
    // Lowers the frames one command may run (at most MAX_COMMAND_FRAMES), for tools that
    // play many short scripts.
    void SetMaxCommandFrames(int frames) {
        maxCommandFrames = std::min(frames, MAX_COMMAND_FRAMES);
    }

private:
    std::optional<std::string> TapByName(std::string_view name);
    // Frames of FRAME_SECONDS, one every FRAME_SECONDS of real time, for `seconds`.
    void PlayInRealTime(double seconds);
    // None when a command of `frames` frames at the current time scale is within the
    // limits, else the error answer naming `command`.
    std::optional<std::string> CheckLength(double frames, const std::string& command) const;
    void Print(const nlohmann::json& answer);
    void Fail(const std::string& error);

    Engine::IFrameHost& host;
    std::ostream& out;
    Hooks hooks;
    bool hadError = false;
    int maxCommandFrames = MAX_COMMAND_FRAMES;
};

}  // namespace Apps
