// Command parsing and answers of the script driver.
#include "apps/ScriptDriver.h"

#include "engine/Clock.h"
#include "engine/IFrameHost.h"
#include "engine/TapResult.h"
#include "engine/UISystem.h"
#include "engine/Utf8.h"
#include "engine/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <thread>

namespace Apps {
namespace {

// Turns lines of text into calls on the frame host and writes a JSON answer for each command.
// RunLine splits a line into command and argument, checks the argument before the game moves, and
// offers names it does not handle itself to the program's own hook. Answers go out through Print;
// Fail also sets hadError, which Run turns into exit code 1. A refused tap or drag is answered
// without setting that flag.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be the number: "12" parses, while "12x", "+12", an empty text and "1.5" read
// as an int all give none.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

constexpr auto Quote = &Engine::Utf8::Quote;

}  // namespace

// The host and the stream are kept by reference, so both must outlive the driver.
ScriptDriver::ScriptDriver(Engine::IFrameHost& host, std::ostream& out, Hooks hooks)
    : host(host), out(out), hooks(std::move(hooks)) {}

int ScriptDriver::Run(std::istream& in) {
    std::string line;
    // The game or its window may end the run too (a quit, a closed window).
    while (!host.IsQuitRequested() && std::getline(in, line))
        if (!RunLine(line)) break;
    return hadError ? 1 : 0;
}

bool ScriptDriver::RunLine(std::string_view rawLine) {
    std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == '#') return true;
    size_t space = line.find_first_of(" \t");
    std::string_view command = line.substr(0, space);
    // "wait 2" gives the command "wait" and the argument "2". A line without a blank needs its own
    // case, since substr throws when given npos as its start.
    std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    // Frame times are floats; six decimals keep the sums readable without hiding a frame.
    auto time = [&] { return std::round(host.GetWorld().GetClock().GetTime() * 1e6) / 1e6; };

    if (command == "wait") {
        auto seconds = ParseNumber<double>(argument);
        // from_chars also reads "inf" and "nan", and NaN passes the test for negatives, so
        // finiteness is checked separately.
        if (!seconds || *seconds < 0 || !std::isfinite(*seconds)) {
            Fail("wait needs a number of seconds, got " + Quote(argument));
            return true;
        }
        // The limit is counted in frames, so "wait 2" is checked as 120. This happens before the
        // host runs, so a refused wait advances nothing.
        if (auto error = CheckLength(*seconds / FRAME_SECONDS, "wait " + std::string(argument))) {
            Fail(*error);
            return true;
        }
        host.RunSeconds(*seconds);
        Print({{"ok", true}, {"t", time()}});
    } else if (command == "frames") {
        auto frames = ParseNumber<int>(argument);
        if (!frames || *frames < 0) {
            Fail("frames needs a whole number of frames, got " + Quote(argument));
            return true;
        }
        if (auto error = CheckLength(*frames, "frames " + std::string(argument))) {
            Fail(*error);
            return true;
        }
        host.RunFrames(*frames);
        Print({{"ok", true}, {"t", time()}});
    } else if (command == "tap") {
        if (argument.empty()) {
            Fail("tap needs an object name");
            return true;
        }
        std::optional<std::string> error = hooks.tap ? hooks.tap(argument) : TapByName(argument);
        if (error) {
            // A refused tap is an answer about the game, not a bad command.
            Print({{"ok", false}, {"error", Engine::Utf8::MakeValid(*error)}});
            return true;
        }
        host.RunFrames(1);
        Print({{"ok", true}});
    } else if (command == "drag" && hooks.drag) {
        // Splitting at the last blank lets object names contain blanks: "Item 3 -40" is the name
        // "Item 3" and the distance -40. A single word has no distance and is refused.
        const size_t split = argument.find_last_of(" \t");
        auto dy = split == std::string_view::npos
                      ? std::nullopt
                      : ParseNumber<float>(Trim(argument.substr(split)));
        if (!dy || !std::isfinite(*dy)) {
            Fail("drag needs an object name and a distance, got " + Quote(argument));
            return true;
        }
        if (std::optional<std::string> error = hooks.drag(Trim(argument.substr(0, split)), *dy)) {
            Print({{"ok", false}, {"error", *error}});
            return true;
        }
        host.RunFrames(1);
        Print({{"ok", true}});
    } else if (command == "sleep") {
        auto seconds = ParseNumber<double>(argument);
        // Stated as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!seconds || !(*seconds >= 0 && *seconds <= MAX_SLEEP_SECONDS)) {
            Fail(fmt::format("sleep needs a number of seconds from 0 to {}, got {}",
                             MAX_SLEEP_SECONDS, Quote(argument)));
            return true;
        }
        PlayInRealTime(*seconds);
        Print({{"ok", true}, {"t", time()}});
    } else if (command == "state") {
        Print(hooks.state ? hooks.state() : nlohmann::json::object());
    } else if (command == "timescale") {
        auto scale = ParseNumber<float>(argument);
        if (!scale || !(*scale >= 0 && *scale <= MAX_TIME_SCALE)) {
            Fail(fmt::format("timescale needs a number from 0 to {}, got {}", MAX_TIME_SCALE,
                             Quote(argument)));
            return true;
        }
        host.GetWorld().GetClock().SetTimeScale(*scale);
        Print({{"ok", true}});
    } else if (command == "quit") {
        // The script ends whether or not the shutdown succeeds; a failure only changes the answer
        // and the exit code.
        if (host.Shutdown())
            Print({{"ok", true}});
        else
            Fail(
                "quit: the game could not be saved (the data folder is full or not writable; "
                "see the log)");
        return false;
    } else if (std::optional<nlohmann::json> answer =
                   hooks.command ? hooks.command(command, argument) : std::nullopt) {
        // An answer without "ok" counts as success. It must be a JSON object, because value throws
        // on other types.
        if (answer->value("ok", true) == false) hadError = true;
        Print(*answer);
    } else {
        Fail("unknown command " + Quote(command));
    }
    return true;
}

std::optional<std::string> ScriptDriver::CheckLength(double frames,
                                                     const std::string& command) const {
    // Both limits must hold. At scale 2, a wait of 4 hours is 864000 frames, within the default
    // frame limit, but 28800 s of game time, over the 21600 allowed. At scale 0 game time stands
    // still and only the frame limit applies.
    const double scale = host.GetWorld().GetClock().GetTimeScale();
    const double gameSeconds = frames * FRAME_SECONDS * scale;
    if (frames <= maxCommandFrames && gameSeconds <= MAX_COMMAND_GAME_SECONDS) return std::nullopt;
    return fmt::format(
        "{} is longer than one command may run (at most {} frames and {} h of game time; "
        "at time scale {} that is {} s of game time); split it into shorter commands",
        Engine::Utf8::Excerpt(command), maxCommandFrames, MAX_COMMAND_GAME_SECONDS / 3600, scale,
        std::min(MAX_COMMAND_GAME_SECONDS / scale, maxCommandFrames * FRAME_SECONDS));
}

void ScriptDriver::PlayInRealTime(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_SECONDS));
    const auto start = Clock::now();
    const auto until =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = start;
    while (Clock::now() < until && !host.IsQuitRequested()) {
        host.RunFrames(1);
        // Each deadline is counted from the previous one, not from now, so a slow frame does not
        // shift the later ones: sleeping until a past time returns at once and the loop catches
        // up.
        next += frame;
        // Capping at the end time keeps the last sleep from overrunning. With quick frames, "sleep
        // 0.02" plays one at 0 and one at about 16.7 ms, then stops at 20 ms; "sleep 0" plays
        // none.
        std::this_thread::sleep_until(std::min(next, until));
    }
}

// Follows the convention of the tap hook, none for success and text for a refusal, so RunLine
// treats both alike.
std::optional<std::string> ScriptDriver::TapByName(std::string_view name) {
    Engine::TapResult result = host.GetWorld().GetUI().TapObject(name);
    if (result.IsOk()) return std::nullopt;
    return result.Describe();
}

// Dumping without indentation keeps an answer on one line, and the flush lets a program reading
// through a pipe see it before sending its next command.
void ScriptDriver::Print(const nlohmann::json& answer) {
    // Texts from outside are made valid where they enter an answer; replacing here as well
    // means no answer can ever fail to print.
    out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
        << std::flush;
}

void ScriptDriver::Fail(const std::string& error) {
    hadError = true;
    Print({{"ok", false}, {"error", error}});
}

}  // namespace Apps
